#pragma once
// The minor prints of an attendance: the back page of the SP/SADT guide,
// the state insurer's referral guide (two copies a page), the dental
// treatment guide, the outpatient treatment guide and its special
// procedures sheet (the two sides of one sheet). Mostly forms filled in
// by hand; each print reads the attendance anew.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

class TFicha_TISS_SADT_Verso : public QObject {
    Q_OBJECT
public:
    explicit TFicha_TISS_SADT_Verso(QObject* parent = nullptr);
    ~TFicha_TISS_SADT_Verso() override;
    report::Document Documento();

private:
    std::unique_ptr<report::Report> m_relatorio;
};

class TGuiaSolPlanserv : public QObject {
    Q_OBJECT
public:
    explicit TGuiaSolPlanserv(QObject* parent = nullptr);
    ~TGuiaSolPlanserv() override;
    int atendimento = 0;
    report::Document Documento();
    // The requesting professional of the last print (name, code).
    QString nomeSolicitante, codigoSolicitante;

private:
    std::unique_ptr<report::Report> m_relatorio;
    QVariantMap m_cab;
};

class TFicha_TISSODONTO : public QObject {
    Q_OBJECT
public:
    explicit TFicha_TISSODONTO(QObject* parent = nullptr);
    ~TFicha_TISSODONTO() override;
    int atendimento = 0;
    report::Document Documento();

private:
    std::unique_ptr<report::Report> m_relatorio;
    std::unique_ptr<db::Query> CPS;
    QString m_convenio;
};

class TFicha_GTA : public QObject {
    Q_OBJECT
public:
    explicit TFicha_GTA(QObject* parent = nullptr);
    ~TFicha_GTA() override;
    int atendimento = 0;
    // MedicoSolicitanteNaGTA, read once for the run.
    QString xNomeMedico;
    report::Document Documento();

private:
    std::unique_ptr<report::Report> m_relatorio;
    QVariantMap m_cab;
    QString m_medico;
    bool m_banner = false;
};

class TFicha_ProcedimentosEspeciais : public QObject {
    Q_OBJECT
public:
    explicit TFicha_ProcedimentosEspeciais(QObject* parent = nullptr);
    ~TFicha_ProcedimentosEspeciais() override;
    report::Document Documento();

private:
    std::unique_ptr<report::Report> m_relatorio;
    bool m_banner = false;
};

// The company of the guide heads its banner only in the state of Goiás.
bool BannerGTA();
