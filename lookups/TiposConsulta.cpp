/*
 * Builds two fixed tables that describe the record pickers: a catalogue of queries found by key,
 * and the result properties that name the list, column and value type a choice is read from. The
 * two are joined by name: tipo(key) gives an entry, and propriedade() of its resultado gives the
 * column to read from the chosen row. SQL is kept as separate lines so that the search and sort
 * lines can be addressed by zero-based index. The marks in braces are not SQL and must be replaced
 * before a text is prepared. Both tables are built on first use and stay constant afterwards.
 */
#include "lookups/TiposConsulta.h"

#include <QtCore/QHash>

namespace consulta {

namespace {

// The searched column's usual condition lines, written once.
const QString kUpperNome = QStringLiteral("WHERE Upper(NOME) {OP} upper({V}){ESC}");
// Like kUpperNome, it raises both sides to capitals, so letter case does not affect the match.
// Both constants are set up with this unit's other globals, so tipos() must not be called first
// from a static initialiser elsewhere: the entries could then copy empty text.
const QString kUpperDescricao = QStringLiteral("WHERE Upper(DESCRICAO) {OP} UPPER ({V}){ESC}");

// Fields left out of an entry keep the defaults of Tipo, and designated initialisers must follow
// the order of declaration. In linhas a comma ends a line, while neighbouring literals with no
// comma between them join into one; adding or losing a comma therefore shifts what linhaBusca and
// linhaOrdem point at. Where linhasParts is given, its WHERE line has the same index as in linhas,
// because an entry has a single linhaBusca.
QList<Tipo> criaTipos()
{
    using C = Coluna;
    QList<Tipo> t;

    // ---------------------------------------------- people, organisations, places
    t.append({.chave = "Medicos", .titulo = "Selecione um Profissional",
              .linhas = {"SELECT FIRST 18 MEDICOS.A_MEDICOS, MEDICOS.A_NOME, MEDICOS.A_CREMEB, MEDICOS.A_GRUPOM, "
                         "Medicos.SUS, Medicos.CNES, Medicos.EMAIL, Medicos.TELEFONE1, Medicos.TELEFONE3, ",
                         "GRUPOMED.A_NOMEGRUPO, Medicos.A_CPF, especialidade.cbosus FROM MEDICOS",
                         "left outer join especialidade on (medicos.especial=especialidade.codesp)",
                         "LEFT OUTER JOIN GRUPOMED ON (MEDICOS.A_GRUPOM=GRUPOMED.A_GRUPOM)",
                         "WHERE A_MEDICOS >= 1 AND MEDICOS.ATIVO='S' ", "ORDER BY MEDICOS.A_NOME", "ASC"},
              .linhaBusca = 4, .busca = "WHERE A_NOME {OP} upper({V}){ESC} AND MEDICOS.ATIVO='S' ",
              .linhaOrdem = 5,
              .colunas = {C{"A_MEDICOS", "Codigo"}, C{"A_NOME", "Nome do Profissional"},
                          C{"A_CREMEB", "Nº Cons. Prof."}, C{"A_NOMEGRUPO", "Grupo Profissional", 160},
                          C{"A_CPF", "CPF", 110}, C{"TELEFONE1", "Telefone", 100}, C{"TELEFONE3", "Celular", 100},
                          C{"EMAIL", "Email", 200}},
              .resultado = "A_Medicos"});
    t.append({.chave = "MedicosX", .titulo = "Selecione um Profissional",
              .linhas = {"SELECT FIRST 18 MEDICOS.A_MEDICOS, MEDICOS.A_NOME, MEDICOS.A_CREMEB, MEDICOS.A_GRUPOM, ",
                         "GRUPOMED.A_NOMEGRUPO FROM MEDICOS ",
                         "LEFT OUTER JOIN GRUPOMED ON (MEDICOS.A_GRUPOM=GRUPOMED.A_GRUPOM)",
                         "WHERE A_MEDICOS >= 1 AND MEDICOS.ATIVO='S' AND ", "(( AMB='S') OR (EME='S'))",
                         "ORDER BY MEDICOS.A_NOME", "ASC"},
              .linhaBusca = 3, .busca = "WHERE Upper(A_NOME) {OP} upper({V}){ESC} AND MEDICOS.ATIVO='S' AND ",
              .linhaOrdem = 5,
              .colunas = {C{"A_MEDICOS", "Codigo"}, C{"A_NOME", "Nome do Profissional"},
                          C{"A_CREMEB", "Nº Cons. Prof."}, C{"A_NOMEGRUPO", "Grupo Profissional", 160}},
              .resultado = "A_Medicos",
              .tituloParts = "Selecione um Profissional p/ Marcação"});
    // UF, NOME and TIPOCONSELHO must stay in both SELECT texts: the properties UfMedicoSol,
    // NomeMedicoSol and ConselhoMedicoSol read them from the same row that gives MedicoSol its
    // CRM. The two texts list the columns in a different order, which makes no difference to
    // reading by name.
    t.append({.chave = "MEDICOSOL", .titulo = "Selecione um Profissional Solicitante",
              .linhas = {"select FIRST 18 CRM, NOME, ESPECIALIDADE, TIPOCONSELHO, UF from MEDICOSOLICITANTE",
                         "WHERE NOME>='A' ", "ORDER BY NOME", "ASC"},
              .linhaBusca = 1, .busca = kUpperNome, .linhaOrdem = 2,
              .colunas = {C{"NOME", "Nome", 260}, C{"CRM", "C.R.M.", 60}, C{"ESPECIALIDADE", "Especialidade", 150},
                          C{"UF", "Uf", 40}, C{"TIPOCONSELHO", "Conselho", 80}},
              .resultado = "MedicoSol",
              .linhasParts = {"select FIRST 18 CRM, NOME, ESPECIALIDADE, UF, TIPOCONSELHO from MEDICOSOLICITANTE",
                              "WHERE NOME>='A' ", "ORDER BY NOME", "ASC"},
              .colunasParts = {C{"NOME", "Nome", 260}, C{"CRM", "C.R.M.", 60}, C{"ESPECIALIDADE", "Especialidade", 200},
                               C{"UF", "Uf", 40}, C{"TIPOCONSELHO", "Conselho", 80}}});
    // Only the key and the query are given. Title, search line, columns and resultado stay at the
    // defaults of Tipo, so code that walks the catalogue cannot assume that they are filled.
    t.append({.chave = "MedicoSolicitante",
              .linhas = {"SELECT FIRST 18 MEDICOSOLICITANTE.INDICE, MEDICOSOLICITANTE.NOME, MEDICOSOLICITANTE.CRM,",
                         "MEDICOSOLICITANTE.ESPECIALIDADE FROM MEDICOSOLICITANTE",
                         "WHERE MEDICOSOLICITANTE.TIPO='Ativo'", "ORDER BY MEDICOSOLICITANTE.NOME", "ASC"}});
    // {ATIVO} stands in the opening line and in busca, so the active filter can be applied in both
    // states. textoAtivo starts with a blank because busca has none before the mark. The search
    // accepts a match on the user's name or the department's, and the outer parentheses hold the
    // OR together: since AND binds tighter, without them the active test would cover the
    // department match only. {V} and {ESC} occur twice here, so each occurrence has to be
    // replaced.
    t.append({.chave = "Usuário", .titulo = "Selecione um Usuários",
              .linhas = {"SELECT FIRST 18 U.CODIGO, U.A_NOME, D.NOME AS NOMEDEPTO FROM USUARIOS U",
                         "LEFT JOIN DEPTO D ON (D.DEPTO=U.DEPTO)", "WHERE U.A_NOME>='A' {ATIVO}",
                         "ORDER BY U.A_NOME"},
              .linhaBusca = 2,
              .busca = "WHERE ((U.A_NOME {OP} upper({V}){ESC}) OR (D.NOME {OP} upper({V}){ESC})){ATIVO}",
              .linhaOrdem = 3,
              .colunas = {C{"CODIGO", "Codigo"}, C{"A_NOME", "Nome do Usuário", 340}, C{"NOMEDEPTO", "Departamento"}},
              .resultado = "CodigoUser", .soAtivo = SoAtivo::MostraEMarca,
              .textoAtivo = " and ((U.ATIVO='S') or (U.ATIVO IS NULL))"});
    // The list is Query2 here and in the property CodigoPacNo. The two must agree, or the code
    // would be read from a list that this entry does not fill. Only the typed text is raised to
    // capitals while A_NOME is compared as stored, so the match relies on names kept in capitals.
    t.append({.chave = "Pacientes", .titulo = "Selecione um Paciente",
              .linhas = {"SELECT FIRST 18 A_NOME, CODIGOPAC, CONVENIO, TELEFONE, NASC, IDENTIDADE, VALIDADE FROM PACIENTE",
                         "WHERE A_NOME >= 'A' ", "ORDER BY A_NOME"},
              .linhaBusca = 1, .busca = "WHERE A_NOME {OP} UPPER({V}){ESC}",
              .colunas = {C{"A_NOME", "Nome do Paciente"}, C{"CODIGOPAC", "Codigo"}, C{"CONVENIO", "Conv.", 40},
                          C{"IDENTIDADE", "Identidade"}, C{"TELEFONE", "Telefone"}, C{"NASC", "Nascimento"},
                          C{"VALIDADE", "Val. Cart."}},
              .resultado = "CodigoPacNo", .lista = Lista::Query2,
              .opcoes = MostraIncluir | FixaPacienteAoEscolher});
    // There is no FIRST, so the opening query returns the contacts from 'A' on without a limit.
    // The key contains a blank, and tipo() needs it exactly so.
    t.append({.chave = "Lista Contatos", .titulo = "Selecione um Contato",
              .linhas = {"select CODIGO ,NOME, TELEFONE, CELULAR, FAX, EMAIL, TIPO from LISTACONTATOS",
                         "WHERE NOME >= 'A' ", "ORDER BY NOME", "ASC"},
              .linhaBusca = 1, .busca = "WHERE upper(NOME) {OP} upper({V}){ESC}",
              .colunas = {C{"CODIGO", "Código"}, C{"NOME", "Descrição", 200}, C{"TELEFONE", "Telefone"},
                          C{"CELULAR", "Celular"}, C{"FAX", "Fax"}, C{"EMAIL", "e_mail"}, C{"TIPO", "Tipo"}},
              .resultado = "ListaContato", .opcoes = MostraIrParaTela,
              .linhasParts = {"select CODIGO ,NOME, TELEFONE, CELULAR, FAX, EMAIL, TIPO from LISTACONTATOS",
                              "WHERE upper(NOME)>=upper('A')", "ORDER BY NOME", "ASC"}});
    // The code of a technician is in the column FORNECEDOR, which the property CodigoTecnico
    // reads; dropping it from the SELECT would leave the choice without a value.
    t.append({.chave = "Tecnico", .titulo = "Selecione um Técnico",
              .linhas = {"SELECT FORNECEDOR, NOME, TELEFONE FROM TECNICO", "WHERE NOME>='A' ", "ORDER BY NOME"},
              .linhaBusca = 1, .busca = kUpperNome,
              .colunas = {C{"FORNECEDOR", "Codigo"}, C{"NOME", "Técnico"}, C{"TELEFONE", "Telefone"}},
              .resultado = "CodigoTecnico"});
    // DISTINCT compares the whole row, so one CNPJ can still appear twice when its NOME or CNES
    // differs. The cut to 18 is made after duplicates are removed, though FIRST is written before
    // DISTINCT.
    t.append({.chave = "Clinica", .titulo = "Selecione uma Estabelecimento de Saúde",
              .linhas = {"SELECT FIRST 18 DISTINCT CNPJ, NOME, CNES FROM SOLICITANTE", "WHERE NOME>='A' ",
                         "ORDER BY NOME", "ASC"},
              .linhaBusca = 1, .busca = kUpperNome, .linhaOrdem = 2,
              .colunas = {C{"NOME", "Razão Social"}, C{"CNPJ", "Cnpj/Cpf"}, C{"CNES", "Cnes"}},
              .resultado = "Clinica"});
    // The next entry names this key in senao, so the key cannot be renamed here alone. Both
    // entries give their result through the property Especialidade, which needs CODESP in each
    // SELECT.
    t.append({.chave = "Especialidade", .titulo = "Selecione uma Especialidade",
              .linhas = {"SELECT FIRST 18 CODESP, NOME FROM ESPECIALIDADE", "WHERE NOME>='A' ", "ORDER BY NOME",
                         "ASC"},
              .linhaBusca = 1, .busca = kUpperNome, .linhaOrdem = 2,
              .colunas = {C{"NOME", "Descrição"}, C{"CODESP", "Codigo"}},
              .resultado = "Especialidade"});
    t.append({.chave = "Especialidades do Profissional", .titulo = "Selecione uma Especialidade",
              .linhas = {"SELECT Defprof1.A_MEDICOS, DefProf1.ATIVO, Defprof1.ESPECIALIDADE, Especialidade.NOME, "
                         "Especialidade.CODESP",
                         "FROM DEFPROF1 Defprof1",
                         "LEFT JOIN ESPECIALIDADE Especialidade ON (Defprof1.ESPECIALIDADE = Especialidade.CODESP)",
                         "WHERE DefProf1.A_MEDICOS = :MEDICO", "ORDER BY Especialidade.NOME", "ASC"},
              .linhaBusca = 3,
              .busca = "WHERE (DefProf1.A_MEDICOS = :MEDICO) AND Especialidade.NOME {OP} upper({V}){ESC}",
              .colunas = {C{"NOME", "Descrição"}, C{"CODESP", "Codigo"}, C{"ATIVO", "Ativo"}},
              .resultado = "Especialidade", .exige = "MEDICO", .senao = "Especialidade"});
    // The key is CBO but the property is CBOSUS. The link between the two tables goes through
    // resultado, so the names need not be alike.
    t.append({.chave = "CBO", .titulo = "Selecione um CBO",
              .linhas = {"SELECT CODIGO, DESCRICAO FROM CBOSUS", "WHERE DESCRICAO>='A' ", "ORDER BY DESCRICAO",
                         "ASC"},
              .linhaBusca = 1, .busca = "WHERE upper(DESCRICAO) {OP} upper({V}){ESC}",
              .colunas = {C{"CODIGO", "Cód."}, C{"DESCRICAO", "Descrição"}},
              .resultado = "CBOSUS"});
    // TISS12 and Tiss12 are the same table: Firebird ignores the case of names that are not
    // quoted.
    t.append({.chave = "TipoConselho", .titulo = "Selecione um Tipo de Conselho",
              .linhas = {"SELECT FIRST 18 DESCRICAO, CODIGO FROM TISS12", "WHERE DESCRICAO>='A' ",
                         "ORDER BY DESCRICAO", "ASC"},
              .linhaBusca = 1, .busca = "WHERE Upper(DESCRICAO) {OP} upper({V}){ESC}", .linhaOrdem = 2,
              .colunas = {C{"DESCRICAO", "Descrição"}, C{"CODIGO", "Codigo"}},
              .resultado = "TipoConselho",
              .tituloParts = "Selecione o Tipo do Conselho",
              .linhasParts = {"SELECT FIRST 18 CODIGO, DESCRICAO FROM Tiss12", "WHERE DESCRICAO>='A' ",
                              "ORDER BY DESCRICAO", "ASC"}});
    t.append({.chave = "UnidadeNegocio", .titulo = "Selecione uma Unidade de Negócio",
              .linhas = {"SELECT CODIGO, NOME FROM UNIDADENEGOCIO", "WHERE NOME>='A' ",
                         "AND (ATIVO = 'S' OR ATIVO IS NULL )", "ORDER BY NOME"},
              .linhaBusca = 1, .busca = kUpperNome,
              .colunas = {C{"CODIGO", "Codigo"}, C{"NOME", "Descrição da Unidade de Negócio"}},
              .resultado = "UnidadeNegocio",
              .linhasParts = {"select FIRST 18 CODIGO, NOME from UNIDADENEGOCIO", "WHERE NOME>='A' ",
                              "AND (ATIVO = 'S' OR ATIVO IS NULL )", "ORDER BY NOME", "ASC"}});
    // No search condition is given. Adding one takes both fields together: busca with the text,
    // and linhaBusca = 1 for the WHERE line.
    t.append({.chave = "ALA", .titulo = "Selecione uma Ala",
              .linhas = {"SELECT A_ALA, A_NOME FROM ALAS", "WHERE A_NOME >= 'A' ", "ORDER BY A_NOME"},
              .colunas = {C{"A_ALA", "Ala"}, C{"A_NOME", "Descrição"}},
              .resultado = "ala"});
    t.append({.chave = "Patrim", .titulo = "Selecione um Equipamento",
              .linhas = {"SELECT PATRIMONIO.PRODUTO, PATRIMONIO.NOME, SETOR.DESCRICAO, PATRIMONIO.MARCA, "
                         "PATRIMONIO.MODELO, PATRIMONIO.PLACA FROM PATRIMONIO LEFT JOIN SETOR ON "
                         "(SETOR.SETOR=PATRIMONIO.SETOR)",
                         "WHERE PATRIMONIO.NOME>='A' AND PATRIMONIO.SETOR = :SETOR", "ORDER BY PATRIMONIO.NOME"},
              .linhaBusca = 1,
              .busca = "WHERE PATRIMONIO.NOME {OP} upper({V}){ESC} AND PATRIMONIO.SETOR = :SETOR",
              .colunas = {C{"PRODUTO", "Codigo"}, C{"NOME", "Equipamento", 200}, C{"DESCRICAO", "Setor", 100},
                          C{"MARCA", "Marca", 80}, C{"MODELO", "Modelo", 80}, C{"PLACA", "Tombo", 80}},
              .resultado = "CodigoPatrim", .banco = Banco::Patrimonio, .opcoes = MantemQuantidade});
    // The state test is repeated in busca, so a search stays within :UF; without it towns of the
    // same name in other states would be listed too. The inner join also leaves out a town whose
    // UFCOD has no row in CADUF.
    t.append({.chave = "LocalizarIBGEMun", .titulo = "Selecione um Cod. do Municipio",
              .linhas = {"SELECT FIRST 18 cadmun.muncod, cadmun.munnomex, Caduf.UFSIGLA FROM cadmun",
                         "INNER JOIN CAduf Caduf ON ( Cadmun.UFCOD = Caduf.UFCOD) ",
                         "WHERE Caduf.UFSIGLA = :UF AND munnomex >= 'A'", "ORDER BY cadmun.munnomex"},
              .linhaBusca = 2, .busca = "WHERE Caduf.UFSIGLA = :UF and  MUNNOMEX {OP} upper({V}){ESC}",
              .colunas = {C{"MUNCOD", "Código"}, C{"MUNNOMEX", "Descrição"}, C{"UFSIGLA", "UF"}},
              .resultado = "LocalizarIBGEMun", .opcoes = Maiusculas});
    // With SELECT * the columns shown and the MN_IBGE value exist only as long as the table has
    // fields of those names. Unlike LocalizarIBGEMun, this list takes no state parameter and mixes
    // the states, so MN_SIGLA is what tells towns of equal name apart.
    t.append({.chave = "DAIH210", .titulo = "Selecione um Cod. do Municipio",
              .linhas = {"SELECT FIRST 18 * FROM DAIH210", "WHERE MN_NOME>='A' ", "ORDER BY MN_NOME"},
              .linhaBusca = 1, .busca = "WHERE MN_NOME {OP} upper({V}){ESC}",
              .colunas = {C{"MN_NOME", "Descrição"}, C{"MN_IBGE", "Codigo"}, C{"MN_SIGLA", "UF"}},
              .resultado = "MN_IBGE", .opcoes = Maiusculas});
    t.append({.chave = "TipoLogradouro", .titulo = "Selecione o Tipo de Logradouro",
              .linhas = {"SELECT LOGR_CODIGO, LOGR_DESCRICAO FROM TB_LOGRADOURO", "WHERE LOGR_DESCRICAO >= 'A'",
                         "ORDER BY lOGR_DESCRICAO", "ASC"},
              .linhaBusca = 1, .busca = "WHERE LOGR_DESCRICAO {OP} UPPER ({V}){ESC}",
              .colunas = {C{"LOGR_CODIGO", "Código"}, C{"LOGR_DESCRICAO", "Descrição"}},
              .resultado = "TipoLogradouro"});

    // ---------------------------------------------------------- clinical catalogues
    t.append({.chave = "CID10", .titulo = "Selecione um Cid-10",
              .linhas = {"SELECT FIRST 200 CID10, DESCR, RESTRSEXO from CID", "WHERE DESCR>='A' ", "ORDER BY DESCR",
                         "ASC"},
              .linhaBusca = 1, .busca = "WHERE upper( DESCR ) {OP} upper({V}){ESC}", .linhaOrdem = 2,
              .colunas = {C{"CID10", "Codigo"}, C{"DESCR", "Descrição"}, C{"RESTRSEXO", "Rest. a Sexo"}},
              .resultado = "CID10",
              .tituloParts = "Selecione um CID-10",
              .linhasParts = {"select FIRST 200 CID10 ,DESCR, RESTRSEXO from CID", "WHERE DESCR>='A' ", "ORDER BY DESCR",
                              "ASC"},
              .colunasParts = {C{"DESCR", "Descrição"}, C{"CID10", "Codigo"}, C{"RESTRSEXO", "Rest. a Sexo"}}});
    // Codes whose RESTRSEXO is '3' are left out. busca repeats the test, otherwise a search would
    // offer what the opening list hides. A null RESTRSEXO is left out too, because NULL <> '3' is
    // not true.
    t.append({.chave = "CID10H", .titulo = "Selecione um Cid-10 somente para Sexo Masculino",
              .linhas = {"SELECT FIRST 200 CID10, DESCR, RESTRSEXO from CID", "WHERE DESCR>='A' AND RESTRSEXO<>'3' ",
                         "ORDER BY DESCR", "ASC"},
              .linhaBusca = 1, .busca = "WHERE upper(DESCR) {OP} upper({V}){ESC} AND (RESTRSEXO<>'3')",
              .linhaOrdem = 2,
              .colunas = {C{"CID10", "Codigo"}, C{"DESCR", "Descrição"}},
              .resultado = "CID10H",
              .tituloParts = "Selecione um CID-10 para o Sexo Masculino",
              .linhasParts = {"select FIRST 200 CID10 ,DESCR from CID", "WHERE DESCR>='A' AND RESTRSEXO<>'3' ",
                              "ORDER BY DESCR", "ASC"},
              .colunasParts = {C{"DESCR", "Descrição"}, C{"CID10", "Codigo"}}});
    // The counterpart of CID10H, with '1' as the value left out. A row with '1' is therefore in
    // that list only, a row with '3' in this one only, and a row with another non-null value in
    // both.
    t.append({.chave = "CID10M", .titulo = "Selecione um Cid-10 somente para Sexo Feminino",
              .linhas = {"SELECT FIRST 200 CID10, DESCR, RESTRSEXO from CID", "WHERE DESCR>='A' AND RESTRSEXO<>'1' ",
                         "ORDER BY DESCR", "ASC"},
              .linhaBusca = 1, .busca = "WHERE upper(DESCR) {OP} upper({V}){ESC} AND (RESTRSEXO<>'1')",
              .linhaOrdem = 2,
              .colunas = {C{"CID10", "Codigo"}, C{"DESCR", "Descrição"}},
              .resultado = "CID10M",
              .tituloParts = "Selecione um CID-10 para o Sexo Feminino",
              .linhasParts = {"select FIRST 200 CID10 ,DESCR from CID", "WHERE DESCR>='A' AND RESTRSEXO<>'1' ",
                              "ORDER BY DESCR", "ASC"},
              .colunasParts = {C{"DESCR", "Descrição"}, C{"CID10", "Codigo"}}});
    t.append({.chave = "CID10Proc", .titulo = "Selecione um CID-10",
              .linhas = {"select FIRST 200 DISTINCT cidproc.cid10,cidproc.codigoamb, "
                         "COALESCE(CID.DESCRICAO,cid.descr) AS DESCR from cidproc",
                         "inner join cid on (cid.cid10=cidproc.cid10)", "WHERE cid.DESCR>='A' ",
                         "and cidproc.codigoamb = :CODIGOAMB", "order by 3", "ASC"},
              .linhaBusca = 2, .busca = "WHERE upper(cid.DESCR) {OP} Upper({V}){ESC}",
              .colunas = {C{"DESCR", "Descrição", 580}, C{"CID10", "Codigo"}},
              .resultado = "CID10Proc",
              .colunasParts = {C{"DESCR", "Descrição"}, C{"CID10", "Codigo"}}});
    t.append({.chave = "Mneumonico", .titulo = "Selecione um Mneumonico",
              .linhas = {"SELECT LAUDOPADRX.LAUDO, LAUDOPADRX.MNM FROM LAUDOPADRX",
                         "LEFT JOIN VINCULORX ON (VINCULORX.LAUDO=LAUDOPADRX.LAUDO )",
                         "WHERE LaudoPadRx.LAUDO>='A' AND LaudoPadRx.LAUDOTIPO='1' ",
                         "AND ( VINCULORX.A_CODAMB1 = :CPS2CODIGOAMB)", "ORDER BY LaudoPadRx.LAUDO"},
              .linhaBusca = 2, .busca = "WHERE LaudoPadRx.LAUDO {OP} upper({V}){ESC} AND LaudoPadRx.LAUDOTIPO='1'",
              .colunas = {C{"LAUDO", "Descrição"}, C{"MNM", "Mneumonico"}},
              .resultado = "mnm"});
    // The same selection as Mneumonico under another parameter name, :X_CODIGOAMB, and with no
    // search condition. Whoever opens it must fill that name, and the result has a property of its
    // own, mnm2.
    t.append({.chave = "Mneumonico2", .titulo = "Selecione um Mneumonico",
              .linhas = {"SELECT LAUDOPADRX.LAUDO, LAUDOPADRX.MNM FROM LAUDOPADRX",
                         "LEFT JOIN VINCULORX ON (VINCULORX.LAUDO=LAUDOPADRX.LAUDO )",
                         "WHERE LaudoPadRx.LAUDO>='A' AND LaudoPadRx.LAUDOTIPO='1'",
                         "AND ( VINCULORX.A_CODAMB1 = :X_CODIGOAMB)", "ORDER BY LaudoPadRx.LAUDO"},
              .colunas = {C{"LAUDO", "Descrição"}, C{"MNM", "Mneumonico"}},
              .resultado = "mnm2"});
    t.append({.chave = "LaudoPadrao", .titulo = "Selecione um Exame",
              .linhas = {"SELECT Upper(LAUDOPADRX.LAUDO)as LAUDO, LAUDOPADRX.MNM FROM LAUDOPADRX ", "",
                         "WHERE UPPER(LaudoPadRx.LAUDO)>='A' AND LaudoPadRx.LAUDOTIPO='1' ",
                         "ORDER BY UPPER (LaudoPadRx.LAUDO) asc"},
              .linhaBusca = 2,
              .busca = "WHERE upper(LaudoPadRx.LAUDO) {OP} upper({V}){ESC} AND LaudoPadRx.LAUDOTIPO='1'",
              .colunas = {C{"LAUDO", "Descrição"}, C{"MNM", "Mneumonico"}},
              .resultado = "LaudoPadrao"});
    t.append({.chave = "Diagnostico de Enfermagem", .titulo = "Selecione um Diagnostico",
              .linhas = {"SELECT ID_GRUPO, GRUPO_DESCRICAO from VW_PRONTUARIO_GRUPO",
                         "WHERE (ID_GRUPO_PAI IS NULL) AND TIPO='E' AND ", "ID_GRUPO>0",
                         "GROUP BY ID_GRUPO, GRUPO_DESCRICAO", "ORDER BY GRUPO_DESCRICAO"},
              .colunas = {C{"GRUPO_DESCRICAO", "Descrição do Diagnostico"}, C{"ID_GRUPO", "Codigo"}},
              .resultado = "DiagnosticoEnf"});
    // The property Solucoes reads INDICE as text, while Dispositivo and MatColeta read a column of
    // the same name as an integer. A caller must expect the type given in the property row.
    t.append({.chave = "Solucoes", .titulo = "Selecione uma Solução Padrão",
              .linhas = {"SELECT FIRST 18 INDICE, NOME FROM SOLUCOES", "WHERE NOME >='A' ", "ORDER BY NOME", "ASC"},
              .linhaBusca = 1, .busca = kUpperNome,
              .colunas = {C{"NOME", "Descrição"}, C{"INDICE", "Codigo"}},
              .resultado = "Solucoes"});
    t.append({.chave = "Dispositivos", .titulo = "Selecione um Dispositivo",
              .linhas = {"SELECT FIRST 18 INDICE, DISPOSITIVO FROM DISPOSITIVOS", "WHERE UPPER(DISPOSITIVO)>='A' ",
                         "ORDER BY DISPOSITIVO", "ASC"},
              .linhaBusca = 1, .busca = "WHERE UPPER(DISPOSITIVO) {OP} upper({V}){ESC}",
              .colunas = {C{"DISPOSITIVO", "Descrição"}, C{"INDICE", "Código"}},
              .resultado = "Dispositivo"});
    t.append({.chave = "MatColeta", .titulo = "Selecione um Material de coleta",
              .linhas = {"SELECT INDICE, NOME FROM MATCOLETA", "WHERE NOME>='A'", "ORDER BY NOME"},
              .linhaBusca = 1, .busca = "WHERE UPPER(NOME) {OP} upper({V}){ESC}",
              .colunas = {C{"NOME", "Descrição"}, C{"INDICE", "Código"}},
              .resultado = "MatColeta"});
    // The INFONUT test is repeated in busca so that VALOR keeps coming from the same kind of
    // ALIMENTOINFO row. Without it a search could list one food several times, once for each of
    // its rows there. The inner join leaves out foods that have no such row.
    t.append({.chave = "Alimentos", .titulo = "Selecione um Alimento",
              .linhas = {"SELECT ALIMENTO.CODIGO,ALIMENTO.DESCRICAO, ALIMENTOINFO.VALOR FROM ALIMENTO INNER JOIN "
                         "ALIMENTOINFO ON ALIMENTOINFO.ALIMENTO = ALIMENTO.CODIGO ",
                         "WHERE (INFONUT=38) AND DESCRICAO>='A' ", "ORDER BY DESCRICAO"},
              .linhaBusca = 1, .busca = "WHERE (INFONUT=38) AND DESCRICAO {OP} upper({V}){ESC}",
              .colunas = {C{"CODIGO", "Codigo"}, C{"DESCRICAO", "Alimento"}, C{"VALOR", "Caloria"}},
              .resultado = "CodigoAlimento"});
    // The property is EVENTO, without the final S of the key; the lookup by name is exact, so the
    // spelling of resultado matters.
    t.append({.chave = "EVENTOS", .titulo = "Selecione um Tipo Evento",
              .linhas = {"SELECT INDICE, NOME FROM EVENTOS", "WHERE UPPER(NOME)>='A' ", "ORDER BY NOME", "ASC"},
              .linhaBusca = 1, .busca = "WHERE upper(NOME) {OP} upper({V}){ESC}",
              .colunas = {C{"INDICE", "Codigo"}, C{"NOME", "Descrição"}},
              .resultado = "EVENTO"});

    // ---------------------------------------- billing, price and stock catalogues
    t.append({.chave = "MatMed", .titulo = "Selecione um Material/Medicamento",
              .linhas = {"SELECT FIRST 18 CODIGOMM, A_NOME, APRESENTA, A_LABO FROM MATMED",
                         "WHERE A_NOME>='A' AND A_ATIVO<>'N'", "ORDER BY A_NOME"},
              .linhaBusca = 1, .busca = "WHERE A_NOME {OP} upper({V}){ESC} AND A_ATIVO<>'N'", .linhaOrdem = 2,
              .colunas = {C{"A_NOME", "Descrição"}, C{"CODIGOMM", "Codigo"}, C{"APRESENTA", "Apresentação"},
                          C{"A_LABO", "Laboratório"}},
              .resultado = "CodigoMM",
              .tituloParts = "Selecione um Mat/Med",
              .linhasParts = {"SELECT FIRST 18 CODIGOMM, A_NOME, APRESENTA, A_LABO, ULTPRECO FROM MATMED",
                              "WHERE A_NOME>='A' AND A_ATIVO<>'N'", "ORDER BY A_NOME"},
              .colunasParts = {C{"CODIGOMM", "Codigo"}, C{"A_NOME", "Descrição"}, C{"ULTPRECO", "Ult. Preço"}}});
    // ULTPRECO is selected in linhasParts only, so it can be shown by colunasParts but not by
    // colunas. A row with a null A_ATIVO is not listed, because NULL <> 'N' is not true.
    t.append({.chave = "MatMed2", .titulo = "Selecione um Material/Medicamento",
              .linhas = {"SELECT FIRST 18 CODIGOMM, A_NOME, APRESENTA, A_LABO FROM MATMED",
                         "WHERE A_NOME>='A' AND A_ATIVO<>'N' AND A_CODAMB<>'99999999'", "ORDER BY A_NOME"},
              .linhaBusca = 1, .busca = "WHERE A_NOME {OP} upper({V}){ESC} AND A_ATIVO<>'N'", .linhaOrdem = 2,
              .colunas = {C{"A_NOME", "Descrição"}, C{"CODIGOMM", "Codigo"}, C{"APRESENTA", "Apresentação"},
                          C{"A_LABO", "Laboratório"}},
              .resultado = "CodigoMM2",
              .tituloParts = "Selecione um Mat/Med",
              .linhasParts = {"SELECT FIRST 18 CODIGOMM, A_NOME, APRESENTA, A_LABO, ULTPRECO FROM MATMED",
                              "WHERE A_NOME>='A' AND A_ATIVO<>'N' AND A_CODAMB<>'99999999'", "ORDER BY A_NOME"},
              .colunasParts = {C{"CODIGOMM", "Codigo"}, C{"A_NOME", "Descrição"}, C{"ULTPRECO", "Ult. Preço"}}});
    // SELECT * ties the four columns to the table's own field names. CODTISS matters most, being
    // the value that CodigoPl returns.
    t.append({.chave = "MatMedConvenio", .titulo = "Selecione um Cod. de Mat/Med",
              .linhas = {"SELECT FIRST 18 * FROM MATMEDPLANSERV", "WHERE NOME>='A' ", "ORDER BY NOME", "ASC"},
              .linhaBusca = 1, .busca = "WHERE NOME {OP} upper({V}){ESC}", .linhaOrdem = 2,
              .colunas = {C{"NOME", "Descrição"}, C{"CODTISS", "Cod. do Conv."}, C{"MARCA", "Marca"},
                          C{"UNITARIO", "Preço Unitário"}},
              .resultado = "CodigoPl"});
    t.append({.chave = "UnidadeMedida", .titulo = "Selecione uma Unidade de Medida",
              .linhas = {"SELECT ID_TISS60, DESC_MEDIDA FROM Tiss60", "WHERE DESC_MEDIDA >= 'A'",
                         "ORDER BY DESC_MEDIDA"},
              .linhaBusca = 1, .busca = "WHERE upper(DESC_MEDIDA) {OP} upper({V}){ESC} ",
              .colunas = {C{"ID_TISS60", "Codigo"}, C{"DESC_MEDIDA", "Descrição da Unidade de Medida"}},
              .resultado = "UNIDADE_MEDIDAMM"});
    t.append({.chave = "Kits", .titulo = "Selecione um Kit",
              .linhas = {"SELECT PACOTE, NOME, GRUPO FROM Pacote1", "WHERE NOME>='A' ", "{ATIVO}", "ORDER BY NOME",
                         "ASC"},
              .linhaBusca = 1, .busca = kUpperNome, .linhaOrdem = 3,
              .colunas = {C{"NOME", "Descrição"}, C{"PACOTE", "Codigo"}, C{"GRUPO", "Tipo"}},
              .resultado = "Pacote", .opcoes = MostraKit, .soAtivo = SoAtivo::ComoEsta,
              .textoAtivo = "AND ((ATIVO IS NULL) OR (ATIVO>='S'))",
              .colunasParts = {C{"PACOTE", "Codigo"}, C{"NOME", "Descrição do Kit"}, C{"GRUPO", "Tipo"}}});
    // Only rows with ativo = 'S' are listed, so a null leaves a row out here, whereas the filter
    // text of Kits lets a null ATIVO through.
    t.append({.chave = "Kits1", .titulo = "Selecione um Acerto/Convênio",
              .linhas = {"SELECT FIRST 18 A_PACOTE, A_NOME FROM PacPlan", "WHERE A_NOME >= 'A' and ativo = 'S'",
                         "ORDER BY A_NOME", "ASC"},
              .linhaBusca = 1, .busca = "WHERE Upper(A_NOME) {OP} upper({V}){ESC} and ativo='S'", .linhaOrdem = 2,
              .colunas = {C{"A_NOME", "Descrição"}, C{"A_PACOTE", "Codigo"}},
              .resultado = "Pacote1",
              .colunasParts = {C{"A_PACOTE", "Codigo"}, C{"A_NOME", "Descrição"}}});
    // Item and presentation are joined into one text, which is searched and, as the second result
    // column, sorted by ORDER BY 2. If either part is null the joined text is null, and the row
    // passes neither condition. The price is aliased to PRECO in linhas but keeps the name
    // PRECO_FRACAO in linhasParts, which is why the two column lists name it differently.
    t.append({.chave = "Brasindice", .titulo = "Selecione Medicamento do Brasindice",
              .linhas = {"select first 18 cod_item, item||apresentacao as item, cod_apr, apresentacao, cod_lab, "
                         "laboratorio, tiss, tuss, generico, PRECO_FRACAO preco from brasindice",
                         "WHERE ITEM||APRESENTACAO>='A' ", "ORDER BY 2", "ASC"},
              .linhaBusca = 1, .busca = "WHERE Upper(ITEM||APRESENTACAO) {OP} upper({V}){ESC}", .linhaOrdem = 2,
              .colunas = {C{"COD_ITEM", "Cód.", 40}, C{"ITEM", "Item", 160}, C{"COD_APR", "Cód.", 40},
                          C{"APRESENTACAO", "Apresentação", 160}, C{"COD_LAB", "Cód.", 40},
                          C{"LABORATORIO", "Laboratório", 80}, C{"PRECO", "Preço", 60}, C{"TISS", "TiSS", 60},
                          C{"TUSS", "TUSS", 60}, C{"GENERICO", "Genérico", 60}},
              .resultado = "BrasIndice",
              .linhasParts = {"select first 18 cod_item, item||apresentacao as item, cod_lab, laboratorio, tiss, tuss, generico, "
                              "PRECO_FRACAO from brasindice",
                              "WHERE ITEM||APRESENTACAO>='A' ", "ORDER BY 2", "ASC"},
              .colunasParts = {C{"COD_ITEM", "Cód.", 40}, C{"ITEM", "Item", 210}, C{"COD_LAB", "Cód.", 40},
                               C{"LABORATORIO", "Laboratório", 80}, C{"PRECO_FRACAO", "Preço", 60}, C{"TISS", "TiSS", 65},
                               C{"TUSS", "TUSS", 60}, C{"GENERICO", "Genérico", 60}}});
    t.append({.chave = "SIMPRO", .titulo = "Selecione um Codigo Simpro",
              .linhas = {"select FIRST 200 CD_SIMPRO, DESCRICAO, PC_FR_FAB, TP_EMBAL, TUSS from SIMPRO",
                         "WHERE UPPER(DESCRICAO)>='A' ", "ORDER BY DESCRICAO", "ASC"},
              .linhaBusca = 1, .busca = "WHERE upper(DESCRICAO) {OP} upper({V}){ESC}",
              .colunas = {C{"CD_SIMPRO", "Codigo"}, C{"DESCRICAO", "Descrição", 250}, C{"PC_FR_FAB", "Preço"},
                          C{"TP_EMBAL", "Embalagem"}, C{"TUSS", "TUSS"}},
              .resultado = "SIMPRO"});
    // ordemAlternativa and buscaAlternativa belong together: they sort and search by A_CODAMB
    // instead of by name. The alternative search compares the value without UPPER, as typed, and
    // repeats the ATIVO test, since it takes the place of the line that holds it. The alias codigo
    // gives A_CODAMB1 the name that the column CODIGO refers to.
    t.append({.chave = "Tratamento", .titulo = "Selecione um Tratamento",
              .linhas = {"SELECT FIRST 18 TRATAMENTO, NOME,A_CODAMB,A_CODAMB1 as codigo FROM TRATAMENTO",
                         "WHERE NOME>='A' AND (ATIVO IS NULL OR ATIVO='S')", "ORDER BY NOME"},
              .linhaBusca = 1, .busca = "WHERE NOME {OP} upper({V}){ESC} AND (ATIVO IS NULL OR ATIVO='S')",
              .linhaOrdem = 2,
              .colunas = {C{"NOME", "Descrição", 450}, C{"TRATAMENTO", "Tratamento"}, C{"A_CODAMB", "Cod. AMB"},
                          C{"CODIGO", "Cod. CBHPM"}},
              .resultado = "Tratamento",
              .ordemAlternativa = "ORDER BY A_CODAMB",
              .buscaAlternativa = "WHERE A_CODAMB {OP} {V}{ESC} AND (ATIVO IS NULL OR ATIVO='S')"});
    t.append({.chave = "TabelaHon", .titulo = "Selecione uma Tabela",
              .linhas = {"SELECT FIRST 18 NUMERO, DESCRICAO FROM TABELAHON",
                         "WHERE DESCRICAO>='A' AND ((DESATIVATAB='S') OR (DESATIVATAB IS NULL)) ",
                         "ORDER BY DESCRICAO"},
              .linhaBusca = 1,
              .busca = "WHERE DESCRICAO {OP} upper({V}){ESC} AND ( DESATIVATAB='S' OR DESATIVATAB IS NULL )",
              .linhaOrdem = 2,
              .colunas = {C{"DESCRICAO", "Descrição", 450}, C{"NUMERO", "Tabela"}},
              .resultado = "TabelaHon"});
    // The property CodigoProcedimento reads CBHPM04 as text, so the code is not turned into a
    // number on the way.
    t.append({.chave = "Procedimentos", .titulo = "Selecione um Procedimento",
              .linhas = {"SELECT CBHPM04, PROCEDIMENTO FROM TABHONREL", "WHERE PROCEDIMENTO>='A' ",
                         "ORDER BY PROCEDIMENTO"},
              .linhaBusca = 1, .busca = "WHERE UPPER(PROCEDIMENTO) {OP} upper({V}){ESC}",
              .colunas = {C{"CBHPM04", "Codigo"}, C{"PROCEDIMENTO", "Procedimento"}},
              .resultado = "CodigoProcedimento"});
    // There is no SQL: the rows are those of the TabSus list, and the property CodSus reads its
    // IP_COD from the same list. The column titles are empty, but the names are still needed to
    // tie each column to its field.
    t.append({.chave = "CODSUS", .titulo = "Selecione um Procedimento",
              .colunas = {C{"IP_DSCR", ""}, C{"IP_COD", ""}, C{"IP_SX", ""}, C{"IDADE_MIN", ""},
                          C{"IDADE_MAX", ""}},
              .resultado = "CodSus", .lista = Lista::TabSus});
    // Lists only the groups linked to one procedure, so :CODAMBGRUPO must be filled before
    // opening, and busca repeats the test to keep a search within that procedure. DESCRICAO is
    // written without a table name, which works as long as only one of the two joined tables has a
    // column of that name.
    t.append({.chave = "GrupoSUS", .titulo = "Selecione um Grupo para o Procedimento",
              .linhas = {"SELECT BPAGRUPO.CODIGOAMB, BPAGRUPO.GRUPO, GRUPO.DESCRICAO FROM BPAGRUPO",
                         "INNER JOIN GRUPO ON (GRUPO.CODIGO = BPAGRUPO.GRUPO)",
                         "WHERE (CODIGOAMB = :CODAMBGRUPO) AND DESCRICAO>='A' ", "ORDER BY DESCRICAO", "ASC"},
              .linhaBusca = 2, .busca = "WHERE (CODIGOAMB = :CODAMBGRUPO) and DESCRICAO {OP} upper({V}){ESC}",
              .colunas = {C{"CODIGOAMB", "Procedimento"}, C{"DESCRICAO", "Descrição"}, C{"GRUPO", "Grupo"}},
              .resultado = "GrupoSUS", .opcoes = SemCuringaFinal});
    // Lists the groups without regard to a procedure. The group's code is in CODIGO here and in
    // GRUPO in the entry above, so each entry needs its own property.
    t.append({.chave = "GrupoSUS2", .titulo = "Selecione um Grupo para o Procedimento",
              .linhas = {"SELECT GRUPO.CODIGO, GRUPO.DESCRICAO FROM GRUPO", "WHERE DESCRICAO >= 'A'",
                         "ORDER BY DESCRICAO", "ASC"},
              .linhaBusca = 1, .busca = kUpperDescricao,
              .colunas = {C{"CODIGO", "Grupo"}, C{"DESCRICAO", "Descrição"}},
              .resultado = "GrupoSUS2"});
    t.append({.chave = "EspecialSUS", .titulo = "Selecione uma Especialidade para o Procedimento",
              .linhas = {"SELECT CODIGO, DESCRICAO FROM EspecialSUS", "WHERE DESCRICAO >= 'A'", "ORDER BY DESCRICAO",
                         "ASC"},
              .linhaBusca = 1, .busca = kUpperDescricao,
              .colunas = {C{"CODIGO", "Especialidade"}, C{"DESCRICAO", "Descrição"}},
              .resultado = "EspecialSUS"});
    // DESCRICAO is compared as stored, with only the typed text in capitals, so this search
    // depends on descriptions kept in capitals, unlike those that use kUpperDescricao.
    t.append({.chave = "AtendimentoSUS", .titulo = "Selecione um Atendimento para o Procedimento",
              .linhas = {"SELECT CODIGO, DESCRICAO FROM ATENDIMENTO", "WHERE DESCRICAO >= 'A'", "ORDER BY DESCRICAO",
                         "ASC"},
              .linhaBusca = 1, .busca = "WHERE DESCRICAO {OP} UPPER ({V}){ESC}",
              .colunas = {C{"CODIGO", "Atendimento"}, C{"DESCRICAO", "Descrição"}},
              .resultado = "AtendimentoSUS"});
    // The opening test starts at '0' instead of 'A' because an age range may begin with a digit.
    // Digits normally sort before letters, so with 'A' a description such as "10 a 14" would not
    // be listed.
    t.append({.chave = "FEtariaSUS", .titulo = "Selecione uma Faixa Etária para o Procedimento",
              .linhas = {"SELECT CODIGO, DESCRICAO FROM FETARIA", "WHERE DESCRICAO >= '0'", "ORDER BY DESCRICAO",
                         "ASC"},
              .linhaBusca = 1, .busca = kUpperDescricao,
              .colunas = {C{"CODIGO", "F.Etária"}, C{"DESCRICAO", "Descrição"}},
              .resultado = "FEtariaSUS"});
    // The accent is part of the key: tipo("Convenio") finds nothing. The LIBERADO test is in
    // parentheses because AND binds tighter than OR; without them a null LIBERADO would let a row
    // through whatever its name.
    t.append({.chave = "Convênio", .titulo = "Selecione um Convênio",
              .linhas = {"SELECT FIRST 18 CONVENIO, A_NOME FROM CONVENIO",
                         "WHERE A_NOME>='A' AND ((LIBERADO='N') or (LIBERADO IS NULL )) ", "ORDER BY A_NOME", "ASC"},
              .linhaBusca = 1,
              .busca = "WHERE Upper(A_NOME) {OP} upper({V}){ESC} AND (( LIBERADO='N') or (LIBERADO IS NULL)) ",
              .colunas = {C{"A_NOME", "Descrição"}, C{"CONVENIO", "Codigo"}},
              .resultado = "CodigoConv"});
    // A search keeps the attendance's insurer: a plan of another insurer
    // would be a wrong plan for the attendance.
    t.append({.chave = "Plano", .titulo = "Selecione um Plano",
              .linhas = {"SELECT CODIGO, DESCRICAO FROM CONVPLANO", "WHERE CONVENIO = :CONVENIO",
                         "ORDER BY DESCRICAO"},
              .linhaBusca = 1, .busca = "WHERE CONVENIO = :CONVENIO AND upper(DESCRICAO) {OP} upper({V}){ESC}",
              .colunas = {C{"CODIGO", "Codigo"}, C{"DESCRICAO", "Descrição"}},
              .resultado = "CodigoPlano"});
    // The value returned is DEPARA_TISS, so two reasons that share it cannot be told apart once
    // chosen. The ATIVO test is repeated in busca to keep inactive reasons out of a search.
    t.append({.chave = "Glosas", .titulo = "Selecione um Tipo de Glosa",
              .linhas = {"SELECT DEPARA_TISS, A_NOME FROM MOTIVOGLOSA",
                         "WHERE UPPER(A_NOME)>='A' AND ((ATIVO='S') OR (ATIVO IS NULL)) ", "ORDER BY A_NOME"},
              .linhaBusca = 1, .busca = "WHERE UPPER(A_NOME) {OP} upper({V}){ESC} AND ((ATIVO='S') OR (ATIVO IS NULL)) ",
              .colunas = {C{"DEPARA_TISS", "Codigo"}, C{"A_NOME", "Tipo de Glosa"}},
              .resultado = "CodigoGlosa"});
    t.append({.chave = "GlosaTiss", .titulo = "Selecione um Tipo de Glosa Tiss",
              .linhas = {"SELECT CODIGO, DESCRICAO FROM TISS126 ", "WHERE UPPER(DESCRICAO)>='A' ",
                         "ORDER BY DESCRICAO", "ASC"},
              .linhaBusca = 1, .busca = "WHERE UPPER(DESCRICAO) {OP} upper({V}){ESC}",
              .colunas = {C{"CODIGO", "Codigo"}, C{"DESCRICAO", "Descrição"}},
              .resultado = "CodigoGlosaTiss"});
    t.append({.chave = "NOTADEBITO", .titulo = "Selecione uma Item de Debito",
              .linhas = {"SELECT ID, NOME FROM ITEM_NOTADEBITO", "WHERE NOME >= 'A' ", "ORDER BY NOME"},
              .linhaBusca = 1, .busca = kUpperNome,
              .colunas = {C{"ID", "Codigo"}, C{"NOME", "Descrição"}},
              .resultado = "NotaDebito"});
    // linhas has no row limit, while linhasParts stops at 18. A row past the eighteenth is reached
    // there only through a search.
    t.append({.chave = "GrauParticipacao", .titulo = "Selecione uma Grau de Participação",
              .linhas = {"SELECT CODIGO, DESCRICAO FROM TISS119", "WHERE DESCRICAO>='A' ", "ORDER BY DESCRICAO"},
              .linhaBusca = 1, .busca = "WHERE Upper(DESCRICAO) {OP} upper({V}){ESC}",
              .colunas = {C{"CODIGO", "Codigo"}, C{"DESCRICAO", "Descrição do grau de participação"}},
              .resultado = "GrauParticipacao",
              .linhasParts = {"select FIRST 18 CODIGO, DESCRICAO from TISS119", "WHERE DESCRICAO>='A' ",
                              "ORDER BY DESCRICAO", "ASC"},
              .colunasParts = {C{"CODIGO", "Codigo"}, C{"DESCRICAO", "Descrição do Tipo de Participação"}}});
    return t;
}

// A row gives the property name, the list, the column and the value type; trailing fields left out
// take their defaults. The column must be in the SELECT of each entry whose resultado has this
// name: Especialidade, for example, serves two entries, and both select CODESP. Each resultado set
// in criaTipos() has a row here, but not the reverse: UfMedicoSol and NomeMedicoSol read further
// columns of the row chosen for MedicoSol.
QList<Propriedade> criaPropriedades()
{
    using P = Propriedade;
    const Lista Q1 = Lista::Query1;
    // The type belongs to the property and not to the column: CODIGO is read as an integer for
    // CodigoUser and as text for GrupoSUS2.
    const Valor I = Valor::Inteiro, T = Valor::Texto;
    return {
        P{"A_Medicos", Q1, "A_MEDICOS", I},
        P{"X_Medicos", Q1, "A_MEDICOS", I},
        P{"MedicoSol", Q1, "CRM", T, false, "CRM"},
        P{"UfMedicoSol", Q1, "UF", T},
        P{"NomeMedicoSol", Q1, "NOME", T},
        P{"ConselhoMedicoSol", Q1, "TIPOCONSELHO", T, false, "", true},
        P{"CodigoUser", Q1, "CODIGO", I, true},
        P{"CodigoPacNo", Lista::Query2, "CODIGOPAC", Valor::Real, true},
        P{"ListaContato", Q1, "CODIGO", T, false, "NOME"},
        P{"CodigoTecnico", Q1, "FORNECEDOR", I, true},
        P{"Clinica", Q1, "CNPJ", T},
        P{"Especialidade", Q1, "CODESP", T},
        P{"CBOSUS", Q1, "CODIGO", I},
        P{"TipoConselho", Q1, "CODIGO", T},
        P{"UnidadeNegocio", Q1, "CODIGO", I, true},
        P{"ala", Q1, "A_ALA", I, true},
        P{"CodigoPatrim", Q1, "PRODUTO", I, true},
        P{"LocalizarIBGEMun", Q1, "MUNCOD", T},
        P{"MN_IBGE", Q1, "MN_IBGE", T},
        P{"TipoLogradouro", Q1, "LOGR_CODIGO", T},
        P{"CID10", Q1, "CID10", T, false, "CID10"},
        P{"CID10H", Q1, "CID10", T, false, "CID10"},
        P{"CID10M", Q1, "CID10", T, false, "CID10"},
        P{"CID10Proc", Q1, "CID10", T, false, "CID10"},
        P{"mnm", Q1, "MNM", T, true},
        P{"mnm2", Q1, "MNM", T, true},
        P{"LaudoPadrao", Q1, "LAUDO", T, true},
        P{"DiagnosticoEnf", Q1, "ID_GRUPO", I, true},
        P{"Solucoes", Q1, "INDICE", T},
        P{"Dispositivo", Q1, "INDICE", I},
        P{"MatColeta", Q1, "INDICE", I},
        P{"CodigoAlimento", Q1, "CODIGO", I, true},
        P{"EVENTO", Q1, "INDICE", T, false, "INDICE"},
        P{"CodigoMM", Q1, "CODIGOMM", I},
        P{"CodigoMM2", Q1, "CODIGOMM", I},
        P{"CodigoPl", Q1, "CODTISS", I, true},
        P{"UNIDADE_MEDIDAMM", Q1, "ID_TISS60", I},
        P{"Pacote", Q1, "PACOTE", I},
        P{"Pacote1", Q1, "A_PACOTE", I},
        P{"BrasIndice", Q1, "ITEM", T},
        P{"SIMPRO", Q1, "CD_SIMPRO", T, false, "CD_SIMPRO"},
        P{"Tratamento", Q1, "TRATAMENTO", I},
        P{"TabelaHon", Q1, "NUMERO", I},
        P{"CodigoProcedimento", Q1, "CBHPM04", T, true},
        P{"CodSus", Lista::TabSus, "IP_COD", T, false, "IP_COD"},
        P{"GrupoSUS", Q1, "GRUPO", T},
        P{"GrupoSUS2", Q1, "CODIGO", T},
        P{"EspecialSUS", Q1, "CODIGO", T},
        P{"AtendimentoSUS", Q1, "CODIGO", T},
        P{"FEtariaSUS", Q1, "CODIGO", T},
        P{"CodigoConv", Q1, "CONVENIO", I, true},
        P{"CodigoPlano", Q1, "CODIGO", I, true},
        P{"CodigoGlosa", Q1, "DEPARA_TISS", I, true},
        P{"CodigoGlosaTiss", Q1, "CODIGO", I, true},
        P{"NotaDebito", Q1, "ID", I, true},
        P{"GrauParticipacao", Q1, "CODIGO", I, true},
    };
}

}  // namespace

// The list is built on the first call, and the language makes concurrent first calls wait for it.
// It is returned const and does not change later, so the address of an entry stays valid until the
// program ends; tipo() depends on that.
const QList<Tipo>& tipos()
{
    static const QList<Tipo> lista = criaTipos();
    return lista;
}

// Exact lookup, accents and letter case included: "CID10" is found, "cid10" is not. An unknown key
// gives null, so the caller has to test the result before using it.
const Tipo* tipo(const QString& chave)
{
    // The index holds pointers into the list of tipos(), not copies. Calling tipos() in here
    // completes that list before the index, so at program end the index is destroyed first. If two
    // entries had the same key, the later one would replace the earlier in the index.
    static const QHash<QString, const Tipo*> porChave = [] {
        QHash<QString, const Tipo*> h;
        for (const Tipo& t : tipos()) h.insert(t.chave, &t);
        return h;
    }();
    return porChave.value(chave, nullptr);
}

// Built once on the first call, like tipos(), so the pointers that propriedade() returns stay
// valid for the run.
const QList<Propriedade>& propriedades()
{
    static const QList<Propriedade> lista = criaPropriedades();
    return lista;
}

// Exact, case-sensitive search by name: "ala" is found, "Ala" is not, and the caller gets null
// when nothing matches. The table is short, so it is scanned in order without an index.
const Propriedade* propriedade(const QString& nome)
{
    // The first match wins, so a duplicated name would hide the later row, the reverse of what
    // happens with keys in tipo().
    for (const Propriedade& p : propriedades())
        if (p.nome == nome) return &p;
    return nullptr;
}

// Turns the name of a professional council into its code. The name may stand anywhere in the text,
// so "CRM-BA" gives "1". The comparison is case-sensitive, and "crm" gives no code.
QString codigoConselho(const QString& conselho)
{
    // CRBM before CRB: the first council whose name the text holds wins, and
    // "CRBM" holds "CRB".
    static const std::pair<const char*, const char*> codigos[] = {
        {"CRM", "1"}, {"CRO", "2"}, {"CREFITO", "3"}, {"CRP", "4"}, {"CRF", "5"},
        {"CFF", "7"}, {"CRBM", "37"}, {"CRB", "11"}, {"CRN", "36"}};
    // Table order decides, not position in the text: "CRO/CRM" gives "1", because CRM is tried
    // before CRO. "CRBM" passes the first six names without a match, since its letters do not
    // contain "CRM", and gives "37".
    for (const auto& [nome, codigo] : codigos)
        if (conselho.contains(QLatin1String(nome))) return QString::fromLatin1(codigo);
    // A text that holds none of the names, or an empty one, gives a null string, which the caller
    // can recognise with isEmpty().
    return QString();
}

}  // namespace consulta
