#pragma once
// The four sheets of one stored APAC, previewed from the APAC window:
// the front sheet (request and authorisation), the back sheet (oncology),
// the physician's report for issuing it (with the eye values of glaucoma
// treatment) and the request sheet with its procedures. Each reads the APAC
// by its number, the attendance (CPS1), its patient and the company of the
// attendance's insurer.
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "platform/report/Document.h"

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

// Lays out a sheet of the APAC `indice`; the front sheet prints
// `dataSolicitacao` in its request-date box.
report::Document Prepara(Folha folha, int indice, const QString& dataSolicitacao = QString());

}  // namespace apac
