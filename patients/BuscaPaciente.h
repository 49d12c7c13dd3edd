#pragma once
// The statements of the patient searches: the row-limit line and the
// condition line of the patient list, with the typed text as parameters
// (never spliced into the text); and the arrow keys of the search fields.
#include <QtCore/QString>
#include <QtCore/QVariantMap>

class QLineEdit;
namespace db {
class Database;
class Query;
}

namespace pacbusca {

struct Condicao {
    QString limite;        // line 0 of the list: "SELECT FIRST 100" ...
    // Line 4: the WHERE clause (the phonetic and the partial search join
    // their index first), with parameters (:BUSCA, :FONETICA, :MATRICULA,
    // :TRIGRAMA1 ..).
    QString condicao;
    // Line 5. The searches for one document sort their few rows instead of
    // walking the name index, so that the document's own index finds them.
    QString ordem = QStringLiteral("ORDER BY P.A_NOME");
    QVariantMap parametros;
    // A partial search of several words first reads at most `teto` + 1
    // names holding every word, sorted, each row counting them (QTDBUSCA);
    // when more came, the list is opened again with these lines 0 and 5.
    int teto = 0;
    QString limiteSeLotada, ordemSeLotada;
};

// The search as you type: `texto` is the search field as typed.
//  - a text starting with "%" takes the user's own wildcards (no row limit
//    outside a military installation);
//  - "Busca Parcial" looks for the words in order anywhere in the name
//    (the user's own % and _ are literal there), through the indexes of the
//    places of three-letter runs in the name (PACIENTE_NOME_G01 ..) for each
//    word of three letters or more; the statement names the list's join
//    (INNER JOIN CONVENIO C) in its plan;
//  - the phonetic box finds the names whose NOMEFONETICO contains the key
//    of the text, through the index of PACIENTE_FONETICO;
//  - a text of digits only searches the CPF;
//  - otherwise the list starts at the first name >= the text.
// Without `indices` (a database the schema upgrade has not given them yet)
// the phonetic and the partial search read every patient instead.
Condicao porNome(const QString& texto, bool parcial, bool fonetica, bool militar, const QString& xMatricula = QString(),
                 bool indices = true);

// Opens the patient list (lines 0 to 5: limit, columns, FROM PACIENTE P,
// INNER JOIN CONVENIO C, condition, order) on `c`, and again on its second
// form when the first read more than its ceiling.
void abreLista(db::Query* lista, const Condicao& c);

// True when the database has both search indexes complete (their last
// index built).
bool temIndicesBusca(db::Database* banco);

// The three "Buscar" buttons: identity, registration number, mother's name.
Condicao porIdentidade(const QString& texto);
Condicao porMatricula(const QString& texto);
Condicao porMae(const QString& texto);

// `texto` with its trailing blanks removed.
QString semBrancosFinais(const QString& texto);
// The user's % and _ made literal for LIKE ... ESCAPE '\'.
QString escapaLike(const QString& texto);

// Down or up in the search field of a patient picker: moves the list one
// row; during a "%" search the name of the row reached fills the field.
void percorreLista(db::Query* lista, QLineEdit* busca, bool paraBaixo);

}  // namespace pacbusca
