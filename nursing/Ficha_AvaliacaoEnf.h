#pragma once
// The nursing assessment (one AVALIACAOENF row) on two portrait sheets that
// always go out together, front first: the front `TFicha_AvaliacaoEnf` with
// the assessment by body system, every answer an option text marked or not,
// and the day's results of the assessment scales; the back
// `TFicha_AvaliacaoEnf1` with the free-text evolution and the author's
// signature block. Both carry the company, the patient, the bed at the
// assessment's moment and the attendance number as a bar code. They read
// only; the attendance is the assessment's own.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <functional>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
class ImageItem;
class Item;
class ShapeItem;
}  // namespace report

namespace fichaavaliacao {

// A column of the assessment row, trimmed; empty when null.
using Coluna = std::function<QString(const char* coluna)>;
// The day result of a scale code (PROTOCOLOSMEDICOS.TIPO) as text, "0" without one.
using EscalaDoDia = std::function<QString(int tipo)>;

// Every mark label of the front (by its name on the sheet: "w_pupilas",
// "CM", "w_ARB"...) with the text it prints; blank when its rule matches
// no value.
QMap<QString, QString> Marcas(const Coluna& c, const EscalaDoDia& escala);

// The result of the attendance's scale of code `tipo` recorded on `dia`
// (the latest of the day), "0" when there is none.
QString ResultadoEscalaDia(qint64 cps, const QDate& dia, int tipo);

// The bed at a moment: "ward,bed" of the newest bed period of the
// attendance begun by then; "Leito de Observação" without one.
QString LeitoNoMomento(qint64 cps, const QDateTime& quando);

// The enrolment printed under the patient: the attendance's, else the
// patient's, else the patient's card.
QString Matricula(const QString& doAtendimento, const QString& doPaciente, const QString& cartao);

// The author lines of the back: name, "Função: ..." and "Coren: .../UF".
struct Autor {
    bool achado = false;
    QString nome, funcao, coren;
    int medico = 0;
};
Autor LeAutor(int usuario);

// One of the two sheets; the front when `verso` is false.
class FichaAvaliacao : public QObject {
    Q_OBJECT
public:
    FichaAvaliacao(bool verso, QObject* parent);
    ~FichaAvaliacao() override;

    // The assessment printed: the opener sets its parameter INDICE.
    db::Query* Evol = nullptr;
    // The title; the installation's TituloEscalaEnfermagem "S" replaces it
    // with "Escala de Enfermagem" at each print.
    QString w_Titulo;

    report::Report& QuickRep() { return *m_relatorio; }
    // Prepares the print (everything it shows is set again) and lays it out.
    report::Document Documento();
    // The preparation alone, for an opener that chains the sheet into a composite.
    void QuickRepBeforePrint();

    // What the last preparation set.
    QString w_Leito, w_Idade, w_Matricula, w_Rodape6, w_usuario, funcao, coren, codigoBarras;
    QMap<QString, QString> marcas;
    bool assinaturaImpressa = false;

protected:
    QString campo(const char* coluna) const;

    bool m_verso;
    std::unique_ptr<report::Report> m_relatorio;
    // The attendance, patient, insurer and company of the assessment.
    QMap<QString, QString> m_dados;
    QDateTime m_quando;
    QImage m_logo, m_assinatura;
    bool m_social = false;
    report::ImageItem* m_imagemAssinatura = nullptr;
    report::ShapeItem* m_linhaAssinatura = nullptr;
};

}  // namespace fichaavaliacao

class TFicha_AvaliacaoEnf : public fichaavaliacao::FichaAvaliacao {
    Q_OBJECT
public:
    explicit TFicha_AvaliacaoEnf(QObject* parent = nullptr) : FichaAvaliacao(false, parent) {}
};

class TFicha_AvaliacaoEnf1 : public fichaavaliacao::FichaAvaliacao {
    Q_OBJECT
public:
    explicit TFicha_AvaliacaoEnf1(QObject* parent = nullptr) : FichaAvaliacao(true, parent) {}
};
