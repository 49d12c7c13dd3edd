#pragma once
// The catalogue of the generic lookup dialog: one row per kind of list
// (the key a caller writes into Label3) and one row per result property.
// The dialog reads these rows; no kind has code of its own.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace consulta {

// Connection a kind's list reads: the main database, or the fixed-assets one.
enum class Banco { Principal, Patrimonio };
// Dataset the grid shows: the list query, the patient query, or the shared
// public-system procedure table of the data module.
enum class Lista { Query1, Query2, TabSus };
enum class Valor { Inteiro, Real, Texto };

struct Coluna {
    QString campo{};
    QString titulo{};
    int largura = 0;   // pixels; 0 keeps the grid's own width
};

// Behaviour switches of a kind.
enum Opcao : unsigned {
    MostraIncluir = 1,      // the include button (new patient)
    MostraKit = 2,          // the kit quantity panel
    MostraIrParaTela = 4,   // the "go to the record" box
    FixaPacienteAoEscolher = 8,
    MantemQuantidade = 16,  // edKit keeps its text at activation
    Maiusculas = 32,        // the search field takes upper case only
    SemCuringaFinal = 64,   // the partial search adds no wildcard after the text
};

// How the "Só Ativo" box takes part in a kind.
enum class SoAtivo { Oculto, MostraEMarca, ComoEsta };

// Statement lines are what the program writes. Tokens the dialog replaces:
//   {OP}    ">=" (positioned search) or "LIKE" (partial search)
//   {V}     the typed text, always as the bound parameter :BUSCA
//   {ESC}   the escape clause of LIKE (empty for ">=")
//   {ATIVO} `textoAtivo` while "Só Ativo" is ticked, else empty
// Values that come from the caller or from the shared datasets are named
// parameters too (:CODIGOAMB, :X_CODIGOAMB, :CODAMBGRUPO, :SETOR, :UF,
// :CONVENIO, :CPS2CODIGOAMB, :MEDICO).
struct Tipo {
    QString chave{};
    QString titulo{};
    QStringList linhas{};        // statement the list opens with
    int linhaBusca = -1;       // line a search replaces; -1: typing only reopens
    QString busca{};             // that line, with the tokens above
    int linhaOrdem = -1;       // line a title click replaces; -1: no ordering
    QList<Coluna> colunas{};     // empty: every field of the list
    QString resultado{};         // the result property callers read
    Banco banco = Banco::Principal;
    Lista lista = Lista::Query1;
    unsigned opcoes = 0;
    SoAtivo soAtivo = SoAtivo::Oculto;
    QString textoAtivo{};
    // Search by another column once the list is ordered by it: when the
    // order line starts with `ordemAlternativa`, `buscaAlternativa` is used.
    QString ordemAlternativa{};
    QString buscaAlternativa{};
    // A kind that needs a parameter value (e.g. the professional of the
    // current procedure item) falls back to kind `senao` when it is empty.
    QString exige{};
    QString senao{};
    // ShowModalParts prepares some kinds with a caption, columns or lines
    // of its own; empty fields keep the kind's.
    QString tituloParts{};
    QStringList linhasParts{};
    QList<Coluna> colunasParts{};
};

// A result property: the field of the chosen row it gives.
struct Propriedade {
    QString nome{};
    Lista lista = Lista::Query1;
    QString campo{};
    Valor valor = Valor::Texto;
    bool fecha = false;        // reading it closes the list it read from
    QString localiza{};          // writing it positions the open list on this field
    bool conselho = false;     // the council code of the field's text
};

const QList<Tipo>& tipos();
const Tipo* tipo(const QString& chave);
const QList<Propriedade>& propriedades();
const Propriedade* propriedade(const QString& nome);

// Council code of a requesting professional's council name ("CRM" -> "1").
QString codigoConselho(const QString& conselho);

}  // namespace consulta
