#pragma once
// The public health system's paper for outpatient high-complexity
// procedures. Four sheets print one stored APAC and are previewed from the
// APAC window: the front sheet (request and authorisation), the back sheet
// (oncology), the physician's report for issuing it (with the eye values of
// glaucoma treatment) and the request sheet with its procedures. Two print
// the attendance itself: the outpatient authorisation request and the SUS
// APAC report. All read the attendance (the shared CPS1), its patient and
// the company of the attendance's insurer.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "platform/report/Document.h"

namespace db {
class Query;
}

namespace apac {

enum class Folha { Frente, Verso, Laudo, Solicitacao };

// The state secretariat line of a company's state.
QString LinhaSecretaria(const QString& uf);
// "Sim", "Não" or "Não Avaliaveis" of the lymph-node letter.
QString TextoLinfonodos(const QString& valor);
// The name of a 10-digit SUS code (group, then the procedure's own code);
// with a table, only that table's row. Empty when the code is empty or unknown.
QString NomeProcedimento(const QString& codigo, const QVariant& tabela = QVariant());
// The description of a CID-10 code (the long one first when asked); empty when unknown.
QString DescricaoCid(const QString& cid, bool longa = false);
// The IBGE code of a patient's city and state; the city compared without
// accents, trimmed and in capitals. Empty when either is blank or unknown.
QString CodigoIbge(const QString& cidade, const QString& uf);

}  // namespace apac

// A sheet of one stored APAC. Its query `APAC` takes the APAC's number in
// the parameter INDICE (set by the APAC window) and is closed after every
// print, so that the next one reads the APAC then chosen.
class TFicha_AtendAPAC : public QObject {
    Q_OBJECT

public:
    ~TFicha_AtendAPAC() override;
    db::Query* APAC = nullptr;
    // The procedure names and the main diagnosis' description of the last print.
    QStringList NOMEPROCED;
    QString NOMECID;
    report::Document Documento();

protected:
    TFicha_AtendAPAC(apac::Folha folha, QObject* parent);
    // The texts the sheet computes from the open query.
    virtual void calcula() {}
    apac::Folha m_folha;
};

// "LAUDO PARA SOLICITAÇÃO / AUTORIZAÇÃO DE PROCEDIMENTO AMBULATORIO".
class TFicha_AtendAPAC1 : public TFicha_AtendAPAC {
    Q_OBJECT

public:
    explicit TFicha_AtendAPAC1(QObject* parent = nullptr);
    // The request date, as text, handed over by the APAC window.
    QString W_DATASOLICITACAO;
};

// The back sheet: oncology.
class TFicha_AtendAPAC2 : public TFicha_AtendAPAC {
    Q_OBJECT

public:
    explicit TFicha_AtendAPAC2(QObject* parent = nullptr);
    // Lymph nodes, previous treatments and continuation in words.
    QString TEXTOLIN, TEXTOA, TEXTOB;

protected:
    void calcula() override;
};

// "Laudo Médico Técnico para Emissão de APAC".
class TFicha_AtendAPAC3 : public TFicha_AtendAPAC {
    Q_OBJECT

public:
    explicit TFicha_AtendAPAC3(QObject* parent = nullptr);
};

// "Laudo para Solicitação/Autorização de Procedimento" ("Conduta Terapeutica Glaucoma").
class TFicha_AtendAPAC4 : public TFicha_AtendAPAC {
    Q_OBJECT

public:
    explicit TFicha_AtendAPAC4(QObject* parent = nullptr);
};

// "Laudo para Solicitação/Autorização de Procedimento Ambulatorial" of the
// attendance on screen: its diagnosis, anamnesis and responsible physician.
class TFicha_AtendAmbulatorial : public QObject {
    Q_OBJECT

public:
    explicit TFicha_AtendAmbulatorial(QObject* parent = nullptr);
    // The answer to "Imprimir Formulário em Branco?": the patient's name,
    // card, birth, mother, record, sex, mobile and the establishment print empty.
    bool EmBranco = false;
    report::Document Documento();
};

// "LAUDO MÉDICO/TÉCNICO PARA EMISSÃO DE APAC" of the attendance on screen,
// over its query `CPS` (parameter CODIGOCPS): an attendance whose main
// procedure is not among its items has no row and prints empty boxes.
class TFicha_ApacSus : public QObject {
    Q_OBJECT

public:
    explicit TFicha_ApacSus(QObject* parent = nullptr);
    ~TFicha_ApacSus() override;
    db::Query* CPS = nullptr;
    report::Document Documento();
};
