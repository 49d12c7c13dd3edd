#pragma once
// The print of the current nursing assessment ("Imprimir" of the page
// "Avaliação/Evolução"): the front and back sheets of nursing/, titled
// "Admissão de Enfermagem" for the attendance's first assessment and
// "Evolução de Enfermagem" for the later ones. The installation may require
// some scales filled on the assessment's day before it prints.
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>
#include <memory>

class QCheckBox;
class QPushButton;
class TAvaliacaoEnf;
class TFicha_AvaliacaoEnf;
class TFicha_AvaliacaoEnf1;
namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

namespace impressaoavaliacao {

// The message of the first scale that the company requires (its parameter
// "S") and that has no result of attendance `cps` on day `dia`; empty when
// none is missing.
QString EscalaQueFalta(int cps, const QDate& dia);

// The title of assessment `indice` of attendance `cps`.
QString Titulo(int cps, int indice);

}  // namespace impressaoavaliacao

class TImpressaoAvaliacao : public QObject {
    Q_OBJECT
public:
    explicit TImpressaoAvaliacao(TAvaliacaoEnf* pagina, std::function<QString()> atendimento);
    ~TImpressaoAvaliacao() override;

    QPushButton* BitBtn5 = nullptr;
    QCheckBox* CheckBox16 = nullptr;   // print without preview

    void BitBtn4Click();
    // Previews or prints the two sheets (tests replace it).
    std::function<void(const report::Document&, bool direto)> saida;

private:
    TAvaliacaoEnf* m_pagina;
    std::function<QString()> m_atendimento;
    TFicha_AvaliacaoEnf* m_frente = nullptr;
    TFicha_AvaliacaoEnf1* m_verso = nullptr;
};
