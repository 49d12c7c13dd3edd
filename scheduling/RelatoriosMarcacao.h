#pragma once
// The appointment lists: the appointment list with its totals of offered
// slots, bookings, absenteeism, cancellations and attendances carried out;
// the protocol list; the scratch sheets; the list of appointments not
// carried out; the transport and attended lists; the appointments by
// insurer and the agenda configuration. Their openers (the selection filter,
// the book) give each list its condition (a WHERE line over the alias M of
// MARCACAO, with bound parameters) and its labels.
#include <QtCore/QDate>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

namespace relmarc {

using Parametros = QVector<QPair<QString, QVariant>>;

// What the selection filter chose.
struct Selecao {
    int medico1 = 0, medico2 = 0;
    QDate data1, data2;
    QTime hora1 = QTime(0, 0), hora2 = QTime(23, 59);
    QVariant grupo;              // professional group, null for none
    bool todosConvenios = true;
    int convenio1 = 0, convenio2 = 0;
    bool agendasTravadas = false;   // "Mostrar Agendas Travadas"
    enum class Horarios { Todos, Vagos, Preenchidos } horarios = Horarios::Preenchidos;
    QVariant unidade;            // null: every unit
    bool ordenaPorPaciente = false;
};
// The list a condition is written for: protocol (A), not carried out (B),
// scratch sheets (C), appointment list (D).
enum class Passo { Protocolo, NaoRealizada, Rascunho, Lista };
struct Condicao {
    QString texto;
    Parametros parametros;
};
Condicao condicaoPeriodo(const Selecao& s, Passo passo);
QString ordemPeriodo(const Selecao& s);

// The fields every list shares: the title, the period, the footer's texts.
struct Rotulos {
    QString w_Titulo, w_DataInicial, w_DataFinal, w_Rodape1, w_Rodape2;
};

// "(71)98765-4321, (71)3322-1100" of two numbers, each "(" + 1-2 + ")" +
// 3-7 + "-" + 8-11; an empty one is left out.
QString telefones(const QString& a, const QString& b);
// "Titular", "Dependente", "Funcionário" of a patient record; empty without one.
QString titularDependente(bool temPaciente, const QString& parente, const QString& nome, const QString& segurado,
                          const QString& matricula);

// The appointment list.
class TRelMarcacao : public Rotulos {
public:
    TRelMarcacao();
    ~TRelMarcacao();
    std::unique_ptr<db::Query> Query1;
    void defineCondicao(const QString& where, const Parametros& p, const QString& ordem);
    bool xTelefone = true;
    bool w_Sintetico = false;
    bool somenteProfissionais = false;
    bool pulaPagina = false;
    bool esticaObservacao = false;
    // The totals of the last layout.
    struct Totais {
        int horarios = 0, marcadas = 0, absenteismo = 0, cancelados = 0;
        int realizados() const { return marcadas - absenteismo - cancelados; }
    };
    Totais totais;
    report::Document Documento();
};

// The protocol list: the confirmed appointments numbered, with the holder column.
class TRelMarcacao3 : public Rotulos {
public:
    TRelMarcacao3();
    ~TRelMarcacao3();
    std::unique_ptr<db::Query> Query1;
    void defineCondicao(const QString& where, const Parametros& p, const QString& ordem);
    bool PulaPagina = false;
    QString FiltroTitularDependente;   // "T", "D", "F" or empty
    report::Document Documento();
};

// One sheet per appointment with a patient, for handwriting.
class TRelMarcacaoRascunho : public Rotulos {
public:
    TRelMarcacaoRascunho();
    ~TRelMarcacaoRascunho();
    std::unique_ptr<db::Query> Query1;
    void defineCondicao(const QString& where, const Parametros& p, const QString& ordem);
    report::Document Documento();
};

// The appointments not carried out, counted per specialty and procedure.
class TEstMarcacaoSUSCanc : public Rotulos {
public:
    TEstMarcacaoSUSCanc();
    ~TEstMarcacaoSUSCanc();
    std::unique_ptr<db::Query> MarcacaoCancelada;
    // The period and, when set, the professional group.
    void definePeriodo(const QDate& d1, const QDate& d2, const QVariant& grupo);
    report::Document Documento();
};

// The transport agenda (one seat per line).
class TRelMarcacaoRetrato : public Rotulos {
public:
    TRelMarcacaoRetrato();
    ~TRelMarcacaoRetrato();
    std::unique_ptr<db::Query> Query1;
    void defineCondicao(const QString& where, const Parametros& p, const QString& ordem);
    report::Document Documento();
};

// The list of attended appointments.
class TRelMarcacaoRetrato2 : public Rotulos {
public:
    TRelMarcacaoRetrato2();
    ~TRelMarcacaoRetrato2();
    std::unique_ptr<db::Query> Query1;
    void defineCondicao(const QString& where, const Parametros& p);
    bool PulaPagina = false;
    report::Document Documento();
};

// The appointments by insurer and professional, with the patient's bed.
class TRelMarcacao2 : public Rotulos {
public:
    TRelMarcacao2();
    ~TRelMarcacao2();
    std::unique_ptr<db::Query> Query1;
    void defineCondicao(const QString& where, const Parametros& p);
    // The bed of a patient's open inpatient attendance up to `amanha`: ward
    // and bed, "Leito de Observação" without a bed period, empty without
    // such an attendance.
    static QString leito(int codigoPac, const QDate& amanha);
    report::Document Documento();
};

// The professionals' start times per weekday.
class TRelConfigAGENDA : public Rotulos {
public:
    TRelConfigAGENDA();
    ~TRelConfigAGENDA();
    std::unique_ptr<db::Query> ConfigAgenda;
    report::Document Documento();
};

}  // namespace relmarc
