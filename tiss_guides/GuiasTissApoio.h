#pragma once
// What the guide forms of the attendance share: one-row lookups with bound
// values, the item filter as bound conditions, the insurer and image-bank
// reads, the settings of config.ini and the measures of a wrapped text.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>

#include "platform/report/Item.h"

struct FiltroGuiaSADT;
namespace db {
class Query;
}

namespace guiastiss {

// A value as text, trimmed; empty for null.
QString texto(const QVariant& v);
// A column of a dataset's current row, trimmed; empty when closed or null.
QString campo(db::Query* q, const char* nome);
QString campo(db::Query& q, const char* nome);
// The first row of a statement of the main database (upper-case column
// names); empty when none. Every value is bound.
QVariantMap linha(const QString& sql, const QVariantMap& valores);
// The insurer's row, with the columns the guides read.
QVariantMap convenio(int codigo);
// Stands the shared insurer list on the insurer (the codes it bills and the
// professionals' contracted codes are read there).
void posicionaConvenio(int codigo);

// The numbers 1 to :QTDE, one a row (up to 10,000).
QString sqlSequencia();

// The item filter of a guide as bound conditions on the alias, and their values.
QStringList filtroItens(const QString& alias, const FiltroGuiaSADT& f);
void ligaFiltro(db::Query& q, const FiltroGuiaSADT& f);

// The code the insurer bills a procedure under (the code itself without an alias).
QString apelido(const QString& codigo);
// The consultation-table rule of the CAMED parameter.
bool tabelaConsultaCamed(const QString& camed, int tipoConvenio, const QString& codigo, const QString& tipoServico);
// TISS table code (TISS15) of the price table of a service.
QString tabelaDoServico(int codigoServ);
// The requesting professional by council number and state (and council
// abbreviation when given): NOME, CREMEB, UF, CBO, TIPOCONSELHO, DESCRICAO, UNIMED.
QVariantMap medicoSolicitante(const QString& numero, const QString& sigla, const QString& uf);

// A JPEG of the image bank (TIPO, NOME); empty without one.
QImage imagem(const QString& tipo, const QString& nome);
QImage imagemBlob(const QVariant& bytes);
// config.ini: [tiss] ocultalogo = "1" hides the company logo; [xml]
// logradouro is the street-type code (default "081").
bool ocultaLogo();
QString logradouro();
// config.ini: [cps] bradescoint, the executing contractor's code of a Bradesco emergency.
QString bradescoint();

// A CNPJ as 99.999.999/9999-99, an 11-digit document as a CPF.
QString mascaraDocumento(const QString& documento);
// The insurer's plan description, or INDIVIDUAL/EMPRESARIAL for the two
// Bradesco types.
QString plano(int tipoConvenio, int convenio, int plano);
// The older guide's exit type: the attendance's, else from its reason.
QString tipoSaida(const QString& tipoSaida, const QString& motivo);
// The plain text of a stored (rich) text, in one line.
QString textoSimples(const QString& texto);

// Height a one-line box of `minimo` mm takes for a text: the text shrinks
// to the smallest font first, then wraps at its own size and grows.
double alturaTexto(const QString& texto, const report::Font& fonte, double largura, double minimo);

}  // namespace guiastiss
