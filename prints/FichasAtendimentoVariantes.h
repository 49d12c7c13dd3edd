#pragma once
// The attendance sheets an installation prints instead of the plain sheet:
// the health-post fronts with their triage checklist and their backs, the
// layout with the specialist and the patient's complaint, the physician's
// sheet with the insurer card data and its back, and the emergency sheet
// that lists the patient's previous visits. Each lays itself out over the
// current attendance of the shared datasets, computing everything again on
// every print.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
}

namespace fichasvariantes {

// One attendance of the patient's previous visits.
struct VisitaAnterior {
    QDate data;
    QString especialidade;
    QString cid;   // the diagnosis description
};
// The lines of the emergency sheet's memo: "Data:" date "-Esp." specialty
// "-Cid:" description ", " each; empty without visits.
QStringList LinhasVisitas(const QList<VisitaAnterior>& visitas);
// The patient's other attendances from 31 days before `atendimentoData` on
// (later ones count too), at most three, newest first.
QList<VisitaAnterior> VisitasAnteriores(qint64 paciente, qint64 atendimento, const QDate& atendimentoData);
// The line of the health-post front's notice: the heading, then
// "," + specialty's first three letters + "-" + date per visit counted.
QString AvisoNumaLinha(const QStringList& avisoEmLinhas);
// The place of an attendance among those its day registered up to it
// (by the moment it was made): the first of a day is 1.
int NumeroNoDia(const QDateTime& criado);
// The trauma box the accident code marks: "1" transit, "0" work, "2" others;
// empty for any other code.
QString BoxTrauma(const QString& indicaAcidente);

}  // namespace fichasvariantes

// A layout whose provider ("Prestador") is the attendance's responsible
// professional, read by its own query Espec with the parameter medresp.
class TFichaComEspec : public QObject {
    Q_OBJECT
public:
    explicit TFichaComEspec(QObject* parent = nullptr);
    ~TFichaComEspec() override;
    // Closes Espec, sets medresp and opens it again.
    void AbreEspec(qint64 medresp);
    void FechaEspec();
    std::unique_ptr<db::Query> Espec;

protected:
    QString prestador();
};

// The health-post front: triage checklist, the attendance's number within
// its day, the public-funds notice of the public health system.
class TFichaATDTolv1 : public TFichaComEspec {
    Q_OBJECT
public:
    explicit TFichaATDTolv1(QObject* parent = nullptr);
    ~TFichaATDTolv1() override;
    report::Document Documento();
    // The patient's observation under "Queixa do Paciente:" (the opener switches them on).
    bool QRDBObservacao = false;
    bool qrlQueixaPac = false;
    // What the last print computed (read by tests).
    QString w_Endereco, w_Idade, w_Numero, w_Aviso, w_Prestador, w_Especialidade, w_AvisoPublico;
    bool MostraEndereco = true;
};

class TFichaATDTolv1Verso : public QObject {
    Q_OBJECT
public:
    explicit TFichaATDTolv1Verso(QObject* parent = nullptr);
    ~TFichaATDTolv1Verso() override;
    report::Document Documento();
};

// The other health-post front, one page, with its closing band when the
// opener switches it on.
class TFichaAtdDervick : public QObject {
    Q_OBJECT
public:
    explicit TFichaAtdDervick(QObject* parent = nullptr);
    ~TFichaAtdDervick() override;
    report::Document Documento();
    bool QRSubDetail1 = false;
    QString w_Endereco, w_Idade, w_TitularRotulo, w_Titular, w_Trauma;
};

class TFichaAtdDervickVerso : public QObject {
    Q_OBJECT
public:
    explicit TFichaAtdDervickVerso(QObject* parent = nullptr);
    ~TFichaAtdDervickVerso() override;
    report::Document Documento();
};

// The layout with the specialist and the patient's complaint.
class TFichaATDXVD : public TFichaComEspec {
    Q_OBJECT
public:
    explicit TFichaATDXVD(QObject* parent = nullptr);
    ~TFichaATDXVD() override;
    report::Document Documento();
    QString w_Endereco, w_Idade, w_TitularRotulo, w_Titular, w_QueixaRotulo, w_Queixa, w_Prestador;
    bool MostraEndereco = true;
};

// The physician's attendance sheet with the insurer card data.
class TFicha_CPSZJT : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPSZJT(QObject* parent = nullptr);
    ~TFicha_CPSZJT() override;
    report::Document Documento();
    QString w_Endereco, w_Idade, w_SaidaData, w_SaidaHora;
    bool MostraGuia = true, MostraValidade = true, MostraUltPagto = true, MostraCredenciamento = false, MostraEndereco = true;
};

class TVersoZJT : public QObject {
    Q_OBJECT
public:
    explicit TVersoZJT(QObject* parent = nullptr);
    ~TVersoZJT() override;
    report::Document Documento();
};

// The emergency sheet with the patient's previous visits; the opener fills
// QRMemo1 before the print.
class TFicha_CPS_ZARNEL : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPS_ZARNEL(QObject* parent = nullptr);
    ~TFicha_CPS_ZARNEL() override;
    report::Document Documento();
    QStringList QRMemo1;
    QString w_Endereco, w_Idade, w_Matricula, w_Medico, w_Conselho, w_SaidaData, w_SaidaHora;
    bool Biometria = false;
};
