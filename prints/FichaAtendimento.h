#pragma once
// The attendance sheet ("Ficha de Atendimento") of an outpatient or
// emergency attendance: which layout the installation prints, and the plain
// sheet TFicha_CPS over the current attendance of the shared datasets (CPS1,
// its patient, its insurer, the header company and the logged-in user): the
// company header, the attendance, patient and insurer data, and the areas the
// professionals fill in by hand.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace report {
struct Document;
}

namespace fichaatend {

// The layouts an attendance sheet prints in, in the order of the rule.
enum class Ficha {
    Composta,         // the front and back pair of the health-post layouts (FICHAKVTR)
    DervickFrenteVerso,
    Dervick,
    Tolv1Tipo1,       // the health-post front alone, for an outpatient
    EmergenciaRisco,  // the emergency sheet with the risk-class colour
    Tolv1FrenteVerso,
    XVD,
    ZJT,
    ZARNEL,
    Simples           // TFicha_CPS
};

// The company parameters of the rule ("S" is on).
struct Parametros {
    bool fichaKVTR = false;
    bool postoSaude2 = false;
    bool postoSaude2FV = false;
    bool postoSaude = false;
    bool postoSaude3 = false;
    bool zjt = false;
    bool medII = false;
};
// The parameters as the company has them now.
Parametros LeParametros();
// The first row of the rule whose condition holds; `tipo` is CPS1.CODIGOPLA.
Ficha Escolhe(const Parametros& p, int tipo);

// One emergency visit of the patient in the last 30 days.
struct Visita {
    QString especialidade;
    QDate data;
    int quantidade = 0;
};
// The notice of the sheet: the heading and one line per visit counted
// (first three letters of the specialty, "-", the date); empty without visits.
QStringList AvisoEmergencias(const QList<Visita>& visitas);
// The patient's other emergency attendances of the 30 days before the
// server's date, at most three specialty-and-date pairs, newest first.
QList<Visita> EmergenciasRecentes(qint64 paciente, qint64 atendimento);
// The registration number the sheets print: the attendance's, else the
// patient's, else the patient's CNS card.
QString Matricula(const QString& doAtendimento, const QString& doPaciente, const QString& cartao);
// The age printed at the attendance date: in words with `completa`, else whole years.
QString Idade(const QDate& nascimento, const QDate& atendimento, bool completa);
// Whether the biometrics box prints: the insurer asks for it, the sheet is
// the attendance sheet and the guide does not start with "100" or "200".
bool MostraBiometria(bool convenioExibe, const QString& titulo, const QString& guia);

}  // namespace fichaatend

// The plain attendance sheet. The opener may change the title before the
// print (the follow-up sheet prints this layout as "Ficha de Acompanhamento").
class TFicha_CPS : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPS(QObject* parent = nullptr);
    ~TFicha_CPS() override;

    QString w_Titulo = QStringLiteral("Ficha de Atendimento");
    // The titles of the hand-filled areas and the CID frame: the follow-up
    // sheet prints without them, for notes of any kind.
    bool qrAtendimento = true, qrCID = true, qrSolicitacao = true, qrExame = true, qrDiagnostico = true;
    bool qrShapeCID1 = true, qrShapeCID2 = true;
    // Lays the sheet out over the current attendance; everything below is
    // computed again on every print.
    report::Document Documento();

    // What the last print computed (read by tests).
    QStringList QRMemo1;           // the notice of recent emergency visits
    QStringList Procedimentos;     // the attendance's procedure lines (FichaAtendimentoRelProc)
    QString w_Endereco, w_Idade, w_Matricula, w_Plano, w_Titular, w_TitularRotulo;
    QString w_Medico, w_Conselho, w_Atendente;
    QString w_SaidaData, w_SaidaHora;
    bool Biometria = false;
    bool MostraGuia = true, MostraCredenciamento = false, MostraProfissional = false;
    bool MostraDiretor = false, MostraAssinaturaPaciente = true, MostraEndereco = true, OutrosProntuarios = false;
    // The bulletin's own fields of the insurer's card.
    bool MostraValidade = true, MostraUltPagto = true;

protected:
    // The AIH bulletin: the same sheet without the emergency notice and the
    // procedure lines, with the card's validity and last payment, the
    // holder always under "Segurado:", the professional only for an
    // outpatient attendance and the handwriting areas of the bulletin.
    TFicha_CPS(bool boletim, QObject* parent);

private:
    bool m_boletim = false;
};

// "Boletim AIH" of the attendance form's other forms: the attendance sheet of
// a public-system admission, always previewed.
class TFicha_BoletimAIH : public TFicha_CPS {
    Q_OBJECT
public:
    explicit TFicha_BoletimAIH(QObject* parent = nullptr) : TFicha_CPS(true, parent) {}
};
