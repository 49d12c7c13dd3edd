#pragma once
// The print of the current nursing assessment ("Imprimir" of the page
// "Avaliação/Evolução"): its checklist on two portrait sheets, the front
// (`TFicha_AvaliacaoEnf`) and the back (`TFicha_AvaliacaoEnf1`), titled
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

// One sheet of the assessment: the front holds the first half of the
// checklist's sections, the back the rest.
class TFicha_AvaliacaoEnf {
public:
    explicit TFicha_AvaliacaoEnf(bool verso);
    ~TFicha_AvaliacaoEnf();
    // The assessment printed (parameter 0 of the query: INDICE).
    db::Query* Evol() const { return m_evol.get(); }
    report::Report& QuickRep() { return *m_relatorio; }
    QString w_Titulo;

private:
    std::unique_ptr<db::Query> m_evol;
    std::unique_ptr<report::Report> m_relatorio;
};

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
    std::unique_ptr<impressaoavaliacao::TFicha_AvaliacaoEnf> m_frente, m_verso;
};
