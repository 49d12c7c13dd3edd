#pragma once
// The statements of the patient searches: the row-limit line and the
// condition line of the patient list, with the typed text as parameters
// (never spliced into the text); and the arrow keys of the search fields.
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <memory>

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

// A sample of the patients' names: its names in the order of the name
// index, how many of them hold each run of three characters, and the
// patients of the table it stands for. The partial search takes from it
// each word's rarest run and whether walking the name index or sorting the
// names found fills the first screen sooner; it never changes which
// patients are found.
struct Amostra {
    QStringList nomes;
    QHash<QString, int> trechos;
    double total = 0;
    // The sample of these names (any order), standing for `total` patients.
    static Amostra de(QStringList nomes, double total);
};

// Reads the sample: every name of a table of up to 8,000 codes, else 16
// slices of 500 names spread over the codes (a few milliseconds over a
// million patients).
Amostra leAmostra(db::Database* banco);
// The sample of the database, shared by its patient lists and read again
// after an hour.
std::shared_ptr<const Amostra> amostraDe(db::Database* banco);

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
// the phonetic and the partial search read every patient instead. With an
// `amostra`, the partial search picks each word's run by the sample's
// counts and its way by the sample's names (see Amostra); without one, by
// the letters' frequencies, sorting first when there are several words.
Condicao porNome(const QString& texto, bool parcial, bool fonetica, bool militar, const QString& xMatricula = QString(),
                 bool indices = true, const Amostra* amostra = nullptr);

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
