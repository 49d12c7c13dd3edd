#pragma once
// The codes the TISS guides of an admission print beside each line: the
// TISS table of a procedure (its own, or its price table's through
// TABELAHON.PADRAOTISS and TISS15) and the table, item code and description
// of a material or medicine line of the other-expenses guide, as each
// insurer wants them.
#include <QtCore/QString>

#include <map>
#include <utility>

namespace codtiss {

// The insurer's columns the codes depend on.
struct Convenio {
    int codigo = 0;
    int tipo = 0;          // CONVENIO.FROMCONVENIO
    int tabHon = 0;        // fee table
    int tabTaxa = 0;       // charges table
    QString tabProcTiss;   // TISS table of its procedures, when set
    QString tabMat, tabMed;  // TISS table of its materials and of its medicines
    QString codMat;        // its material code (earlier other-expenses layout)
    QString ans, codCred, codEmerg;  // ANS register, the hospital's code at it, its emergency code
    bool codCredNulo = true;
    bool especialidade = false;      // consultation lines name the specialty
    bool pagtGenerico = false;       // it pays the generic
    double filme = 0;                // value of one film unit
};
// The insurer's row; an insurer that does not exist gives the defaults.
Convenio leConvenio(int convenio);

// TISS table codes read from the database, each looked up once per guide.
class TabelasTiss {
public:
    // TISS15.CODIGO of a procedure code in a price table; empty without one.
    QString doCodigo(int tabela, const QString& codigoAmb);
    // Of a service, by its key.
    QString doServico(int codigoServ);

    // The summary's table column: the service's own TISS table, else its
    // price table's, else the insurer's procedure table (TABPROCTISS wins
    // over the fee table), else its charges table's. The 3.x layouts
    // (`outroServico`) first take the own TISS table of another service of
    // the same price table and code, when one carries it.
    QString resumo(const QString& tabPadraoTiss, int tabelaServico, const QString& codigoAmb, const Convenio& c,
                   bool outroServico = false);
    // The fee guide's: the insurer's fee table, else its charges table.
    QString honorario(const QString& codigoAmb, const Convenio& c);
    // A service line of the other-expenses guide: its own, else its price table's.
    QString servico(const QString& tabPadraoTiss, int codigoServ);

private:
    // The own TISS table of a service of that price table and code, else
    // the price table's (a row of the first lookup of the 3.x summary).
    QString doCodigoOuServico(int tabela, const QString& codigoAmb);
    std::map<std::pair<int, QString>, QString> m_porCodigo, m_porCodigoOuServico;
    std::map<int, QString> m_porServico;
};

// A material or medicine of the other-expenses guide.
struct ItemMatMed {
    QString classe;        // MATMED.A_CODAMB
    QString nome, labo;    // name and manufacturer
    QString tuss, simpro, tissbras, tissbrasg;
    // The printed names of the reference list (DescricaoMatMed without and
    // with manufacturer and code), read only under generic names.
    QString genericoSem, genericoCom;
    QString unidade;       // MATMED.UNIDADE_MEDIDA (the attendance's annex)
};

// The insurer's own row of the item (MATMEDCONV).
struct MatMedConvenio {
    bool existe = false;
    QString codTiss, tabela, novoNome, classe;
    QString unidade;       // its unit (the attendance's annex reads it)
};

// The switches of the company and the insurer that change the line.
struct RegrasMatMed {
    Convenio convenio;
    bool nomesGenericos = false;    // PAGTGENERICO and ImprimirNomeGenerico
    bool marcaMed = false, marcaMat = false;  // company's MARCAMED, MARCAMAT
    bool codigoNaDescricao = false; // ImprimirCodTissGeral, or GeapCodAntNomeOutDep for type 4
    QString codMatPetrobras;        // CodMatIntPetrobras (insurer type 30)
    bool cassi9MatMed = false;      // Cassi9MatMed (insurer type 5)
    bool apelido = false;           // ExibirApelidoMatMedFTiss
    // The guide of an outpatient attendance, whose lines differ from an
    // admission's in the tables, the suffixes and the insurer type 4 rules.
    bool atendimento = false;
};

struct LinhaMatMed {
    QString tabela, codigo, descricao;
    QString unidade;       // the attendance's annex: field 13
    // Insurer type 4, attendance: a medicine of class 72140011 without a
    // TISS code, which the guide cannot carry (the print is refused).
    bool semCodigoTiss = false;
};

bool medicamento(const QString& classe);

// Expense code (CD) of a service line of the other-expenses guide: gases 1,
// daily rates 5; rentals 6 and other fees 4 in the earlier layout, both 7 in
// the 3.x annex (`anexo`).
QString cdServico(const QString& tipo, bool anexo);
// Of a material line: medicines 2, special materials 8 (annex only), materials 3.
QString cdMatMed(const QString& classe, bool anexo);

// The line of the 3.x annex ("Anexo de Outras Despesas").
LinhaMatMed matMedAnexo(const ItemMatMed& item, const MatMedConvenio& conv, const RegrasMatMed& r);
// The line of the earlier guide; `mesclada` when it merges a run of rows.
LinhaMatMed matMedGuia(const ItemMatMed& item, const MatMedConvenio& conv, const RegrasMatMed& r, bool mesclada);

// The other-expenses guide's number (box 2) by the insurer's type.
struct DadosNumeroGuia {
    QString matricula;        // the beneficiary's card
    QString guiaAtendimento;  // CPS1.A_GUIA
    QString guiaParte;        // A_GUIA of the account part being printed
    QString atendimento;      // CPS1.CODIGOCPS
    QString numeraGuiaIntUnimed, numeraGuiaTissConab;  // the company's numbering parameters
    // An outpatient attendance's guide: NumeraGuiaUnimed stands in
    // numeraGuiaIntUnimed, insurer type 12 has its own number and no account
    // part is printed.
    bool ambulatorial = false;
};
QString numeroGuiaDespesas(const Convenio& c, const DadosNumeroGuia& d);

// The reduction/increase factor of a service line of the other-expenses
// guide: special hours (`dhe` "S") by the insurer's type, else "1.0" in the
// annex and nothing in the earlier guide.
QString fatorDespesas(const QString& dhe, int tipoConvenio, bool anexo);

// The prefixes some insurers want in front of a service code of the
// other-expenses guide, each switched on by a company parameter.
struct PrefixosServico {
    bool masterMed10 = false;  // MasterMed10OutrasDesp (insurer type 37)
    bool cassi9 = false;       // Cassi9OutrasDesp (type 5)
    bool fachesf9 = false;     // Fachesf9OutrasDesp (type 16)
};
QString prefixoServico(const QString& codigo, int tipoConvenio, const PrefixosServico& p);

// A procedure code as the insurer bills it (its alias, APELIDOCODAMB and
// the like, read on the insurer the shared insurer list stands on), masked
// 99.99.999-9; the code itself when it has no alias.
QString codigoFaturado(const QString& codigoAmb);

// 8 digits as 99.99.999-9; any other text as it is.
QString mascara(const QString& codigo);

}  // namespace codtiss
