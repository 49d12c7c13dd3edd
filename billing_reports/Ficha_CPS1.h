#pragma once
// "LAUDO DE AUTORIZAÇÃO PARA DIAGNOSE": the sheet of one attendance sent
// to the insurer to have its diagnostic procedures authorised: company,
// patient, documents, insurer, executing and requesting professionals, and
// each requested procedure (CPS2 as the opener left it) with room for its
// justification, the CID and the patient's signature.
#include <QtCore/QObject>
#include <QtCore/QString>

#include "platform/report/Document.h"

class TFicha_CPS1 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPS1(QObject* parent = nullptr);
    ~TFicha_CPS1() override;

    report::Document Prepara();

    // The requester's council caption of SOLTIPO ("03" -> "03-CREFITO/BA"), empty when unknown.
    static QString TipoConselho(const QString& soltipo);
    // The patient's address as the sheet prints it.
    static QString Endereco(const QString& endereco, const QString& numero, const QString& bairro, const QString& complemento,
                            const QString& cidade, const QString& uf);
};
