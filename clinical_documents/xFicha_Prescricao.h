#pragma once
// "Prescrição" of the ward on A4 landscape (TFicha_Prescricao): one inpatient
// or emergency prescription with the institution header, the patient block,
// every item of every section numbered in one running sequence beside the
// twelve administration columns of the schedule (scheduled, ticked, circled),
// the physician's stamp, the legend of the nursing staff whose codes the
// columns show and the justifications of the suspended medicines.
//
// It lives with the clinical documents (not beside the prescription window)
// because the attendance window's record prints, the pharmacy and the
// account audit print it too, and they stand below the prescription window.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

namespace db {
class Database;
class DataSource;
class Query;
class Transaction;
}
namespace report {
struct Document;
}

namespace fichaprescricao {

// The start hour of the schedule: the prescription's HORAINICIO, else the
// company's `inicioprescricao`, else config.ini [prescricao] inicio, else 10;
// 24 is midnight. A text that is no whole number stops the print (the
// message, then db::Abort).
int HoraInicial(const QString& daPrescricao, const QString& daEmpresa, const QString& daConfiguracao);
// The twelve hour headers ("hh", wrapping past midnight): two hours apart,
// or one with `horaria`; a nutrition prescription uses eight columns, three
// hours apart (one with `horaria`), and leaves the last four empty.
QStringList TitulosHoras(int inicio, bool horaria, bool nutricao);

// A medicine row as the line rules read it.
struct Medicamento {
    QString medicamento, posologia, diluente, via, obs;
    int quantidade = 0;
    bool seNecessario = false;
    bool semKit = false;   // no catalogue kit: the non-standard mark may apply
};
// The line of a medicine from its number up to its note (OBS): quantity,
// posology, "se necessário", route, the diluent on a line of its own (after
// "\n"), "USO:" with `usoUnidade`, " (N.P.)" for a medicine outside the
// catalogue with `marcaNaoPadrao`.
QString TextoMedicamento(int numero, const Medicamento& m, bool usoUnidade, bool marcaNaoPadrao);
// ", D<k> - D0:<dd/MM/yyyy>" of an antibiotic: k the days in a row before
// `dia` on which the attendance had the kit (`anteriores`, latest first),
// D0 the first of them; ", D0:" when it had it on no earlier day.
QString DiasAntibiotico(const QDate& dia, const QList<QDate>& anteriores);
// The distinct dates before `dia` on which the attendance's prescriptions
// had the kit (the row `sequencia` itself left out), latest first: what the
// day of use of the kit is counted from, on the sheet and in the
// prescription's grid alike (core::DiaDeUsoNoDia).
QList<QDate> DiasAnterioresDoKit(db::Database& fatura, db::Transaction& t, int atendimento, int kit, int sequencia, const QDate& dia);
// ", (Suspenso dd/MM às hh)".
QString NotaSuspensao(const QDateTime& quando);
// The physiotherapy line with the nursing note right-aligned to 78 columns
// (after one blank, in 60 columns, when the two do not fit).
QString NotaFisioterapia(const QString& texto, const QString& obs);
// A solution line, or an additive line of the solution above it (SOLUCAO
// beginning with two blanks), with the quantity and the note.
QString TextoSolucao(int numero, const QString& solucao, const QString& apresentacao, const QString& equipo,
                     const QString& livro, int quantidade, const QString& obs);
// An eight-digit procedure code as 99.99.999-9 (other codes as they are).
QString CodigoAmbFormatado(const QString& codigo);
// The picture of a schedule slot's state, as the print shows it: "H" a
// clock (scheduled), "S" a tick (given), "C" a circle (not given); a null
// image for any other value.
const QImage& IconeMarca(const QString& ok);

}  // namespace fichaprescricao

class TFicha_Prescricao : public QObject {
    Q_OBJECT
public:
    explicit TFicha_Prescricao(QObject* parent = nullptr);
    ~TFicha_Prescricao() override;

    // The header and the sections (the items follow the header by
    // A_NOTAMED through `xNotaMed`).
    db::Query* NotaMed = nullptr;
    db::Query *NotaMedDieta = nullptr, *NotaMed5 = nullptr, *NotaMed4 = nullptr, *NotaMed9 = nullptr, *NotaMed10 = nullptr,
              *NotaMed8 = nullptr, *NotaMed6 = nullptr, *NotaMed12 = nullptr, *NotaMed2 = nullptr, *NotaMed13 = nullptr,
              *NotaMed3 = nullptr, *ExamesCPS6 = nullptr;
    db::DataSource* xNotaMed = nullptr;

    // The prescription to print (its WHERE line takes the number as a parameter).
    void SelecionaPrescricao(int numero);
    // Only the medicines of part `parte` (0: every medicine).
    void SelecionaParte(int parte);

    // Set by an opener. `parcela`: the part of a partial print (0 the whole
    // prescription); with the title "Prescrição Médica Parcial" only the
    // medicines of that part print. A partial print fills the stamp itself.
    int parcela = 0;
    // A partial print stamped with the prescriber, as the whole one is.
    bool carimboDoPrescritor = false;
    QString w_Titulo = QStringLiteral("Prescrição");
    QString w_Medico1, xCRM, w_uf;
    QImage Assinatura;
    bool AssinaturaHabilitada = false;
    bool EsticaAssinatura = false;
    // The exam title band and the exam section (the pharmacy leaves them out).
    bool QRBand6Habilitada = true;
    bool SubDetalheExamesHabilitado = true;
    int Copias = 1;
    // Pages printed before this form in a composite (its signing pages follow them).
    int PaginaInicial = 0;

    // The pages of the prescription selected.
    report::Document Documento();

    // What the last run printed: the title, ward and bed, age, the hour
    // headers, the nursing legend, the suspended medicines' justifications
    // and the user codes listed in the legend.
    QString TituloImpresso, w_Leito, w_Idade, T_CLASSIFICACAO;
    QStringList Horas, ListaEnfermagem, QRJustificativa, ListaMed;
    bool QRBand9Habilitada = false;
    int horainicioprescricao = 0;

private:
    struct Execucao;
    void QuickRepBeforePrint(Execucao& e);
    void TituloBeforePrint(Execucao& e);
    void CorpoBeforePrint(Execucao& e);
    void QuickRepAfterPrint(Execucao& e);
    // The medicine line of the current row of NotaMed2, with its marks and justification.
    QString LinhaMedicamento(Execucao& e, db::Query* ds, int numero);
    int m_parte = 0;
};
