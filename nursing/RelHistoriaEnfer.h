#pragma once
// The nursing admission prints of the attendance record. The nursing
// history (one HIS_ENFERMAGEM row, the patient's pre-admission history),
// front `TRelHistoriaEnfer` ("HISTÓRICO DE ENFERMAGEM": social history,
// emotional state, habits, family, pathological and surgical history,
// allergies, medicines, food intake) and back `TRelHistoriaEnferVerso`
// (eliminations, physical examination, attached exams, observations, the
// nurse), where a marked answer prints an "X" beside its item; and the
// blank nursing admission forms `TFicha_admissao_frente` and
// `TFicha_admissao_verso`, filled in by hand, with the company and the
// patient's identification. They read only.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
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
}  // namespace report

namespace historiaenf {

// A column of the history row, trimmed; empty when null.
using Coluna = std::function<QString(const char* coluna)>;
// The answers of the front that are words: "w_Residencia", "w_Transporte",
// "w_Conhece", "w_Locomocao", "w_Auxilio", "w_Aprendizagem", "w_Cuidador";
// blank when the rule matches nothing.
QMap<QString, QString> Respostas(const Coluna& c);
// The marked columns of one side (front when `verso` is false): those of
// its items whose answer is "S".
QSet<QString> Marcados(const Coluna& c, bool verso);

// The company and the attendance's patient as the forms' headers print them.
struct Cabecalho {
    QString razaoSocial, endereco, cidade, cnpj, telefone, email;
    QImage logo;
    QString codigocps, codigopac, paciente, dataEntrada, horaEntrada, idade;
};
// The insurer's company when the attendance's insurer names one, else the first.
Cabecalho LeCabecalho(qint64 cps);

}  // namespace historiaenf

// One side of the nursing history.
class TRelHistoriaEnferBase : public QObject {
    Q_OBJECT
public:
    ~TRelHistoriaEnferBase() override;
    report::Report& QuickRep() { return *m_relatorio; }
    // Reads the history row `indice` (an index without a row prints the
    // sheet with empty answers).
    void Abre(int indice);
    report::Document Documento();
    // What the last print set.
    QMap<QString, QString> respostas;
    QSet<QString> marcados;
    QString NOMEPAC;

protected:
    TRelHistoriaEnferBase(bool verso, QObject* parent);
    QString campo(const char* coluna) const;
    db::Query* m_query = nullptr;
    bool m_verso;
    historiaenf::Cabecalho m_cab;
    std::unique_ptr<report::Report> m_relatorio;
};

class TRelHistoriaEnfer : public TRelHistoriaEnferBase {
    Q_OBJECT
public:
    explicit TRelHistoriaEnfer(QObject* parent = nullptr);
    db::Query* Enfer = nullptr;
};

class TRelHistoriaEnferVerso : public TRelHistoriaEnferBase {
    Q_OBJECT
public:
    explicit TRelHistoriaEnferVerso(QObject* parent = nullptr);
    db::Query* Enf = nullptr;
};

// One blank admission form of an attendance.
class TFicha_admissao : public QObject {
    Q_OBJECT
public:
    ~TFicha_admissao() override;
    report::Report& QuickRep() { return *m_relatorio; }
    // The form of attendance `cps`.
    report::Document Documento(qint64 cps);
    QString w_Idade;

protected:
    TFicha_admissao(bool verso, QObject* parent);
    historiaenf::Cabecalho m_cab;
    std::unique_ptr<report::Report> m_relatorio;
};

class TFicha_admissao_frente : public TFicha_admissao {
    Q_OBJECT
public:
    explicit TFicha_admissao_frente(QObject* parent = nullptr) : TFicha_admissao(false, parent) {}
};

class TFicha_admissao_verso : public TFicha_admissao {
    Q_OBJECT
public:
    explicit TFicha_admissao_verso(QObject* parent = nullptr) : TFicha_admissao(true, parent) {}
};
