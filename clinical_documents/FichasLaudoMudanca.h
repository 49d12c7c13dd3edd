#pragma once
// The public system's AIH paperwork of a change of procedure and the state
// AIH request, over the current attendance of the shared datasets: the
// request for authorisation of a change of procedure and of special
// procedures (one sheet), its continuation sheet under the state health
// secretariat's header, and the state request sheet with its numbered
// fields 1 to 52. Most boxes print empty for handwriting.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <optional>

namespace report {
struct Document;
}

namespace laudomudanca {

// The continuation sheet's header by the company's state: the
// secretariat's line and the secretariat letters (blank but for "BA").
struct Secretaria {
    QString linha, letras, sigla;
};
Secretaria SecretariaEstado(const QString& uf);

// The executing establishment of sheet 1: the company for attendance types
// that sort before "3" as text, else the SOLICITANTE row of the attendance's
// CNES, else the company again.
struct Estabelecimento {
    QString nome, cnes;
};
Estabelecimento Executante(const QString& codigoPla, const QString& cnesExecutante, const QString& razaoSocial, const QString& cnesEmpresa);

// The requesting professional: by council number when one is given and
// found, else the attendance's responsible professional; blank when none.
struct Profissional {
    QString nome, cpf, cremeb, sus;
};
Profissional Solicitante(const QString& solCremeb, const QString& medResp);

// The first 70 characters of the catalogue name of a 10-character SUS
// code (group and code); blank when the catalogue has no such service.
QString DescricaoSUS(const QString& codigo10);
// The description of a CID-10 code; blank when unknown.
QString DescricaoCID(const QString& cid);
// A 10-character SUS code as printed, "99.99.99.999-9"; any other text as it is.
QString MascaraSUS(const QString& codigo);

}  // namespace laudomudanca

// "LAUDO PARA SOLICITAÇÃO/AUTORIZAÇÃO DE MUDANÇA DE PROCEDIMENTO".
class TFicha_InterSUSLaudo : public QObject {
    Q_OBJECT
public:
    explicit TFicha_InterSUSLaudo(QObject* parent = nullptr);
    ~TFicha_InterSUSLaudo() override;

    // The initial diagnosis and the main CID print.
    bool MostraCampo = false;
    // The request date prints; a print that asks nothing keeps the last answer.
    bool MostraData = true;
    // The procedure before and after the change and the secondary CID, set by the opener.
    QString w_AntigoProcedimento, w_AntigoCodigo, w_NovoProcedimento, w_NovoCodigo, w_cid2;
    // A company in "PE" leaves the professional's name, CPF and council
    // number out on this instance for the rest of the run.
    bool ProfissionalOculto = false;

    // The paper the sheet takes from the local configuration (empty: the
    // configured one); none keeps its A4.
    std::optional<QString> Papel;

    // The change of a request: codes and their catalogue names.
    void PreencheMudanca(const QString& cidSecundario, const QString& antigo, const QString& novo);
    report::Document Documento();

    // What the last print computed (read by tests).
    QString w_Nome, w_CPF, w_Cremeb1, w_Clinica, w_CNES, CID1;
};

// Its continuation sheet.
class TFicha_InterSUSLaudo1 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_InterSUSLaudo1(QObject* parent = nullptr);
    ~TFicha_InterSUSLaudo1() override;
    bool MostraData = false;
    // As on sheet 1.
    std::optional<QString> Papel;
    report::Document Documento();
    QString w_CPF, w_Cremeb1;
    laudomudanca::Secretaria secretaria;
};

// The state AIH request sheet, fields 1 to 52.
class TFicha_InterSUSGO : public QObject {
    Q_OBJECT
public:
    explicit TFicha_InterSUSGO(QObject* parent = nullptr);
    ~TFicha_InterSUSGO() override;
    // The requested procedure's description and code print.
    bool MostraCampo = false;
    report::Document Documento();
    // The company parameter MedicoSolicitanteNaAIH as the sheet read it.
    QString xMedicoSolicitanteNaAIH;
    QString w_medicosol, w_CodAMB10, CID1, Procedimento;
    // The executing establishment's CNES, left for handwriting.
    QString w_cnes1;
};
