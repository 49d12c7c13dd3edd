#pragma once
// What the guides of an authorisation request share: the request and item
// queries, the requesting professional, the diagnosis, the company's fax
// and city, and the professional's signature.
#include <QtCore/QString>
#include <QtGui/QImage>

#include "clinical_documents/ReceitaComum.h"

class QObject;
namespace db {
class Query;
}

namespace guiasol {

// A query on the main database owned by `dono`.
db::Query* novaConsulta(QObject* dono);
// The request header with its patient and insurer; the fourth line (index 3)
// chooses it by :NUMERO.
void preparaSolicitacao(db::Query& q);
// The request's items (:NUMERO) with their service type; the seventh line
// (index 6) takes an extra condition, empty by default; `ordem` is the last line.
void preparaItens(db::Query& q, const QString& ordem);
// Opens both on the request; false (both closed) when it does not exist.
bool abre(db::Query& solicitacao, db::Query& itens, int numero);

// The items that need the insurer's authorisation (a range of the insurer
// whose AUTORIZA is "S"), as the seventh line of the item query.
QString condicaoSoAutorizaveis();

struct Cabecalho {
    QString convenio;          // the insurer's name
    int empresaConvenio = 0;   // the company that heads the insurer's prints (0: the workstation's)
    QString medico, crm;       // the requesting professional: name and "CRM / UF"; empty when unknown
    QString cid;               // the diagnosis' description
    QString fax, cidade;       // of the company
    QImage assinatura;         // "ASSINATURA" of the in-house professional with the council number
};
// Read for the current request; the signature only when asked.
Cabecalho leCabecalho(db::Query& solicitacao, bool assinatura);

// The picture `nome` ("ASSINATURA", "RUBRICA") of the in-house professional
// with the council number, when there is one and the user wants it on the
// document; null otherwise.
QImage assinaturaPerguntada(const QString& cremeb, const QString& nome);

// A column of the current row, trimmed; empty when null or absent.
using receita::campo;
// A date column as "dd/MM/yyyy"; empty when null.
QString campoData(db::Query* q, const char* nome);
int inteiro(db::Query* q, const char* nome);
// A long text column as plain text (stored rich text converted).
QString texto(db::Query* q, const char* nome);

}  // namespace guiasol
