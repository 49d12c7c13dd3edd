// The dataset catalogue of the shared data module: every dataset with its
// database, select text, key, generator, master and statements, and the
// after-post and after-delete handlers the datasets share.
#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QLatin1String>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "data/Arquivos.h"
#include "data/AreasDados.h"
#include "data/Catalogo.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DadosMatMed.h"
#include "data/DadosPacientes.h"
#include "data/DadosPesquisas.h"
#include "data/DadosProfissionais.h"
#include "data/DadosProntuario.h"
#include "data/DadosTabelas.h"
#include "data/DadosUsuarios.h"
#include "data/PrecoInternacao.h"
#include "data/PrecoMatMed.h"
#include "data/PrecoProcedimento.h"
#include "data/RegrasCadastro.h"
#include "data/RegrasMarcacao.h"
#include "data/RegrasPaciente.h"
#include "data/RegrasCPS1.h"
#include "data/RegrasCPS1Campos.h"
#include "data/RegrasDiversas.h"
#include "data/RegrasExames.h"
#include "data/RegrasInternacao.h"
#include "data/RegrasCPS3.h"
#include "data/RegrasMatMedInternacao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Event.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

namespace {

// Names the connection a definition's dataset runs on. The lambda conexao in criaDataSets turns
// each value into a database and transaction pair; Nenhum gives two null pointers, which is how
// log and SMS are created without a connection.
enum class Banco { Principal, Estoque, Patrimonio, Financeiro, Contabil, Cep, Contatos, Nenhum };

// Who gives a new row its key.
enum class Chave {
    // Definitions of this kind name no generator and their insert has no RETURNING line, so
    // nothing in the catalogue fills the key for the row.
    Informada,  // the row carries it
    // The key column is still listed in the insert and may arrive there empty. The generator named
    // in the definition is recorded on the dataset with Apply::OnServer.
    Servidor,   // an insert trigger draws the generator when the key comes empty
    // Used by the two contacts datasets, Contatos and Contatos_Fone. Their insert has no RETURNING
    // line, because the key is already in the row when the statement runs; the generator is
    // recorded with Apply::OnPost.
    Programa,   // the dataset draws the generator itself when the new row is posted
};

// A read-only query. The text holds the select lines separated by '\n'
// (callers replace lines by number); the scratch queries have none.
struct DefConsulta {
    // The slot of TAreasDados that receives the new query. An entry names the member through the
    // area class that declares it, which converts because a pointer to a base class member also
    // serves for the derived class.
    db::Query* TAreasDados::*membro;
    // Becomes the object name and the key in porNome, through which camposConsultas and fontes
    // find the query. It must differ from the names in edicoes too, since both tables fill that
    // one hash and a later insert replaces an earlier one.
    const char* nome;
    // The name of a scratch query does not tell its database: PesquisaGeral4 runs on Estoque,
    // while PesquisaGeral3 and PesquisaGeral5 run on Principal.
    Banco banco;
    // Null for a query that stands alone. Otherwise it is the source whose current row supplies
    // the parameters, as Pacotes2 takes :PACOTE from xPacotes1. It is read only after criaDataSets
    // has built the sources.
    db::DataSource* TAreasDados::*mestre;
    const char* texto;
};

// An editable dataset. Its statements are built from the columns of its own
// table (montaComandos); joined columns are read, never written.
struct DefEdicao {
    // Same role as in DefConsulta, but the member must be declared as db::DataSet, because
    // criaDataSets stores an editable dataset through it.
    db::DataSet* TAreasDados::*membro;
    // Also the name TabelaDoCatalogo is asked for. It need not match the table: Vendedor edits
    // USUARIOS and Fornec edits CADASTRO.
    const char* nome;
    // Decides the transaction as well as the database. The handlers in this file that call
    // commitRetaining do so on TransFatura, the partner of Principal, so a dataset moved to
    // another value would no longer be covered by their commit.
    Banco banco;
    // A source over a detail dataset can be a master in its turn: Inter2 follows xCPS1, and Inter3
    // and Inter32 follow xInter2, so the links run from the attendance to its parts and from a
    // part to its lines.
    db::DataSource* TAreasDados::*mestre;
    // Besides being the opening select, this text feeds the refresh when apelido is set. Its main
    // condition must then begin a line of its own, because releitura recognises WHERE just at the
    // start of a line.
    const char* texto;
    // The one table the insert, modify and delete name. Two datasets may write the same table with
    // different columns: Leitos lists many columns of LEITOS, while Leitosx lists LEITO and
    // CODIGOINT, so an update through Leitosx sets nothing else.
    const char* tabela;
    // A single key column, used in the WHERE of the modify, delete and refresh and in RETURNING.
    // Null, as in TabSus, means that no statement is built and keyFields is left alone.
    const char* chave;
    // Null when the catalogue has no generator for the key. The name is handed to generatorField
    // together with the key column and a step of 1; it appears in none of the statement texts
    // built here.
    const char* gerador;
    // Has two effects: montaComandos adds RETURNING for Servidor, and criaDataSets picks
    // Apply::OnPost for Programa and Apply::OnServer otherwise. The second choice is made only
    // when gerador is set.
    Chave origemChave;
    // It must be an alias the select really declares, because releitura writes it before the key:
    // Cpslaudo1_1 gives WHERE Cpslaudo1_1.CODIGOCPS = :CODIGOCPS. SQL ignores letter case in
    // unquoted names, so CPS1 matches the alias Cps1. Null selects a plain reading of the table.
    const char* apelido;       // the table's alias in a select that joins others; the refresh reuses that select
    // Tested letter by letter with contains, so their order is free. ServidorEmail has IR, SMS has
    // IMR and GUICHE has MR; a letter left out leaves the matching statement list empty.
    const char* comandos;      // statements it has: I insert, M modify, D delete, R refresh
    // Separated by spaces and written across several literals, which the compiler joins without
    // adding anything: a literal that continues needs its trailing space, or two columns merge
    // into one unknown name. A column that is selected but missing here, such as USER3 in CPS1, is
    // read and not stored by the dataset's statements.
    const char* colunas;       // columns of its table its statements write
    // Must repeat names from colunas exactly, as the match is case-sensitive and a name not found
    // there has no effect. In CPS6 it drops USER2, DATAUSER2, IP1 and VERSAO1 from the insert.
    const char* naoInclui;     // of those, the ones the insert leaves out
    // In CPS6 it keeps USER1, DATAUSER1, IP and VERSAO out of the update, so editing a row through
    // this dataset does not touch those four values. Inter3 and Inter32 leave CUSTO out in the
    // same way.
    const char* naoAltera;     // of those, the ones the modify leaves out
    // Each name becomes a field created before the opening, with required set. A key the server
    // draws must not be listed, since it may still be empty at the post: Inter2 lists CODIGOINT
    // but not its key INTER2NO.
    const char* obrigatorios;  // fields a post refuses to leave empty
};

// clang-format off
const DefConsulta consultas[] = {
    {&TDadosPesquisas::PesquisaGeral, "PesquisaGeral", Banco::Principal, nullptr,
     ""},
    {&TDadosProntuario::Cid10, "Cid10", Banco::Principal, nullptr,
     "select CID10, OPC, CAT, SUBCAT, DESCR, RESTRSEXO, OBSERVACAO from CID\n"
     "ORDER BY CID10\n"
     "ASC"},
    {&TDadosPacientes::Pesquisa, "Pesquisa", Banco::Principal, nullptr,
     "SELECT CODIGOPAC, A_NOME, TELEFONE FROM PACIENTE\n"
     "ORDER BY A_NOME"},
    {&TDadosPacientes::Paciente2, "Paciente2", Banco::Principal, nullptr,
     "select CODIGOPAC, A_NOME, NASC, SEXO from PACIENTE\n"
     "ORDER BY CODIGOPAC\n"
     "DESC"},
    {&TDadosTabelas::Servicos, "Servicos", Banco::Principal, nullptr,
     "select * from servicos\n"
     "WHERE CODIGOSERV = ( SELECT MAX( CODIGOSERV ) FROM SERVICOS )\n"
     "ORDER BY A_CODAMB\n"
     "ASC"},
    {&TDadosConvenios::Convenio, "Convenio", Banco::Principal, nullptr,
     "SELECT CONVENIO, A_NOME, TABHON, TABTAXA, TABCBHPM, MOETABRX, LIBERADO, CODEMERG, AMBULATORIO, EMERGENCIA, "
     "MENSAGEM, REVISAO, CONSULTA, CONSULTA1, MOETABHON, MOETABTAXA, FORMULA, FORMULA1, TRAVAEM, TRAVAEM1, "
     "TRAVAEM2, CODMED, CODMAT, HTML1, ADCAMB, CODCRED, FILME, ENDERECO, BAIRRO, UF, CIDADE, CNPJ, IE, "
     "PC_ENDERECO, PC_MATRICULA, PC_IDENTIDADE, PC_NASC, PC_TRABALHO, PC_NATURALIDADE, PC_PAI, PC_MAE, PC_SEXO, "
     "PC_A_CPF, PC_CEP, PC_BAIRRO, PC_CIDADE, PC_TELEFONE, PC_CELULAR, PC_CIVIL, PC_COR, PC_TRABALHO1, "
     "ESPECIALIDADE, MOETABEXAME, PACOTE, TRAVAIMP, TRAVAESP, CODESP, IRRF, NOTAFISCAL, ABRAMGE, CONTATO, "
     "EMPRESA, KCA_CID, SIMPROX, SIMPRO, FROMCONVENIO, NORMAL1, NORMAL2, SABADO1, SABADO2, MENSAGEM1, MENSAGEM11, "
     "MENSAGEM2, KCA_DATAFAT, KCA_HORA, KCMATRICULA, KCA_VALIDADE, KCA_GUIA, KCA_ULTPAGTO, KCDATASAIDA, "
     "KCHORASAIDA, KCSOLTIPO, KCSOLCREMEB, KCSOLDATA, KCSOLCNPJ, KCPRINCIPAL, KCESPECIALIDADE, PARTICULAR, "
     "MEDICINET, ENVIAFAX, FAX, MOSTRAGUIA, MOSTRAVALIDADE, MOSTRAULTPAGTO, MOSTRAPLANO, MOSTRAPRODUTO, "
     "MOSTRAMEDSOL, KCA_PRODUTO, FILMETOM, KC_PLANO, ETIQUETA, CODORTPROT, CODCONTR, IMPOSTONAFONTE, "
     "LIMITERECEBFATURA, CEP, CONTABIL, KCANS, IMPCODIGOUNIMED, TABMED, TABMAT, HORAAUTO, DIARIAAPT, DIARIAENF2, "
     "DIARIAENF, DIARIAUTI, ASSISTAPT, ASSISTENF2, ASSISTENF, ASSISTUTI, KCTPDOENCA, KCINDACIDENTE, KCTEMPDOENCA, "
     "KCUNTEMPDOENCA, KCTPATENDTISS, ABRAMGE1, ANS, LOGOMARCA, HTML, MEDICOPADRAO, MOETABFISIO, PAGTGENERICO, "
     "CODESPECIALIDADE, IMPCODTISS, HTMLAUT, TIPOENVIO, TAMANHOMAT, CBONOVO, H_ISS, H_IRRF, H_COFINS, H_PIS, "
     "H_CLS, ORTPROT, RAZAOSOCIAL, TAXAEMEG, HORAAUTOEMEG, TABTAXA_VENC, TABTAXA1, TABELAMISTA, NAODUPLICAGUIA, "
     "EXIBIRCODTUSS, TABPROCTISS, SOMA_GUIA, BRASINDICE, INDICEPF, PACOTEEMG, PADRAOCONSULTA, MOEDATABTOM, "
     "KCAUTORIZA, PASTAXML, MOEDACORX, CODIGOREVISAO, SOMENTEPF, VERSAO_SCHEMA, PAG_SOMENTE_PF, KCPORIGEM, "
     "CALCULOVIA, TELEFONE1, REMESSA, PACOTEINT, USUARIOPRESTADOR, SENHAPRESTADOR, HTMLCANCELA, HTMLRECURSOGLOSA, "
     "VERSAOXML, CODCRED1, INTERNAMENTO FROM CONVENIO\n"
     "ORDER BY CONVENIO.CONVENIO\n"
     "ASC"},
    {&TDadosUsuarios::Usuarios, "Usuarios", Banco::Principal, nullptr,
     "select CODIGO, A_NOME, EMAIL, DEPTO, SEXO, MEDICO, APELIDO from USUARIOS\n"
     "\n"
     "ORDER BY A_NOME\n"
     "ASC"},
    {&TDadosEmpresa::UltimoRegistro, "UltimoRegistro", Banco::Principal, nullptr,
     ""},
    {&TDadosEmpresa::Depto, "Depto", Banco::Principal, nullptr,
     "select * from DEPTO\n"
     "ORDER BY NOME\n"
     "ASC"},
    {&TDadosTabelas::TabelaHon, "TabelaHon", Banco::Principal, nullptr,
     "SELECT Tabelahon.NUMERO, Tabelahon.DESCRICAO, Tabelahon.MOEDA, Tabelahon.TIPO, Moedastab.A_CODMOE, "
     "Moedastab.A_NOME, TabelaHon.OBSERVACAO, TabelaHon.FILME, TabelaHon.PADRAO, TabelaHon.PADRAO AS PADRAOTAB, "
     "TabelaHon.PERMIT_INS_PROC\n"
     "FROM TABELAHON Tabelahon\n"
     "   INNER JOIN MOEDASTAB Moedastab\n"
     "   ON  (Tabelahon.MOEDA = Moedastab.A_CODMOE)  \n"
     "ORDER BY TabelaHon.DESCRICAO\n"
     "ASC"},
    {&TDadosProfissionais::PesquisaMed, "PesquisaMed", Banco::Principal, nullptr,
     "SELECT GRUPOMED.A_NOMEGRUPO, MEDICOS.A_MEDICOS, MEDICOS.A_NOME, MEDICOS.A_GRUPOM, MEDICOS.DOMINGO2, "
     "MEDICOS.SEGUNDA2, MEDICOS.TERCA2, MEDICOS.QUARTA2, MEDICOS.QUINTA2, MEDICOS.SEXTA2, MEDICOS.SABADO2, "
     "MEDICOS.TELEFONE1, MEDICOS.AMB, MEDICOS.EME, MEDICOS.INTER, MEDICOS.DOMINGO2T, MEDICOS.SEGUNDA2T, "
     "MEDICOS.TERCA2T, MEDICOS.QUARTA2T, MEDICOS.QUINTA2T, MEDICOS.SEXTA2T, MEDICOS.SABADO2T, MEDICOS.AMB AS "
     "AMB1, MEDICOS.EME AS EME1, MEDICOS.INTER AS INTER1, MEDICOS.TELEFONE1 AS TELEFONE11, GRUPOMED.A_NOMEGRUPO "
     "AS A_NOMEGRUPO1, MEDICOS.FATURISTA, MEDICOS.TOTAL, MEDICOS.A_CREMEB, MEDICOS.ANAMNESE, MEDICOS.ESPECIAL, "
     "MEDICOS.A_CPF, MEDICOS.PODEVERAGENDAS, MEDICOS.TODASEVOLUCOES, MEDICOS.OBSERVACAO, MEDICOS.ONCOLOGIA, "
     "MEDICOS.ODONTOLOGIA, MEDICOS.NUTRICAO, MEDICOS.ENDOCRINO, MEDICOS.MOSTRAANAMNESE, MEDICOS.OFTALMO, "
     "MEDICOS.OBSTETRA, MEDICOS.MEDEMERGENCIA, MEDICOS.BRANCO, MEDICOS.EXIBEEXAME, MEDICOS.EXIBERECEITA, "
     "MEDICOS.GINECOLOGIA, MEDICOS.FISIOTERAPIA FROM MEDICOS\n"
     "LEFT OUTER JOIN GRUPOMED ON MEDICOS.A_GRUPOM = GRUPOMED.A_GRUPOM\n"
     "WHERE MEDICOS.ATIVO = 'S' AND ( MEDICOS.AMB = 'S' OR MEDICOS.EME= 'S' )\n"
     "ORDER BY A_NOME\n"
     "ASC"},
    {&TDadosTabelas::Pacotes1, "Pacotes1", Banco::Principal, nullptr,
     "select PACOTE, NOME, GRUPO, ANTIBIOTICO from PACOTE1\n"
     "WHERE PACOTE = 1\n"
     "ORDER BY NOME"},
    {&TDadosTabelas::Pacotes2, "Pacotes2", Banco::Principal, &TDadosTabelas::xPacotes1,
     "select * from PACOTE2\n"
     "WHERE PACOTE = :PACOTE"},
    {&TDadosTabelas::Pacotes3, "Pacotes3", Banco::Principal, &TDadosTabelas::xPacotes1,
     "SELECT Pacote3.*, Servicos.GRUPOSUS, Servicos.A_CODAMB, Servicos.CODIGOSERV, Servicos.A_NOME, "
     "Convenio.CONVENIO, Convenio.A_NOME\n"
     "FROM PACOTE3 Pacote3\n"
     "LEFT JOIN SERVICOS Servicos ON  (Pacote3.CODIGOSERV = Servicos.CODIGOSERV)  \n"
     "LEFT JOIN CONVENIO Convenio ON  (Pacote3.CONVENIO = Convenio.CONVENIO)  \n"
     "WHERE PACOTE3.PACOTE = :PACOTE\n"
     "ORDER BY Convenio.A_NOME\n"
     "ASC"},
    {&TDadosProfissionais::EspMed, "EspMed", Banco::Principal, &TDadosProfissionais::xPesquisaMed,
     "SELECT Defprof1.INDICE, Defprof1.A_MEDICOS, Defprof1.ESPECIALIDADE, Especialidade.NOME, Especialidade.CODESP\n"
     "FROM DEFPROF1 Defprof1\n"
     "LEFT JOIN ESPECIALIDADE Especialidade ON (Defprof1.ESPECIALIDADE = Especialidade.CODESP)  \n"
     "WHERE DefProf1.A_MEDICOS = :A_MEDICOS\n"
     "ORDER BY Especialidade.NOME\n"
     "ASC"},
    {&TDadosEmpresa::HoraServer, "HoraServer", Banco::Principal, nullptr,
     "SELECT * FROM AGORA"},
    {&TDadosUsuarios::Acesso_Operador, "Acesso_Operador", Banco::Principal, &TDadosUsuarios::xUsuario,
     "SELECT * FROM ACESSOSM\n"
     "WHERE OPERADOR = :Codigo\n"
     "ORDER BY Operador, Programa\n"
     "ASC"},
    {&TDadosPacientes::Municipio, "Municipio", Banco::Principal, nullptr,
     "SELECT UFCOD, UFSIGLA, MUNNOMEX, DDD\n"
     "FROM MUNICIPIO2\n"
     "WHERE UFCOD = 'BA'\n"
     "ORDER BY MUNNOMEX\n"
     "ASC"},
    {&TDadosPesquisas::PesquisaGeral2, "PesquisaGeral2", Banco::Principal, nullptr,
     ""},
    {&TDadosInternacao::Consulta, "Consulta", Banco::Principal, &TDadosInternacao::DataSource1,
     "SELECT INTER3NO, CODIGOINT, TRATAMENTO, A_DATA, CODIGOMM, QUANTIDADE,  TOTAL\n"
     "FROM INTER32\n"
     "WHERE CODIGOINT = :CODIGOINT AND TRATAMENTO = :TRATAMENTO\n"
     "AND CODIGOMM = 1"},
    {&TDadosInternacao::xInter32p, "xInter32p", Banco::Principal, &TDadosInternacao::xInter2,
     "SELECT CODIGOINT, TRATAMENTO, CODIGOMM\n"
     "FROM INTER32\n"
     "WHERE CODIGOINT = :CODIGOINT AND TRATAMENTO = :TRATAMENTO\n"
     "ORDER BY INTER3NO"},
    {&TDadosPesquisas::PesquisaGeral4, "PesquisaGeral4", Banco::Estoque, nullptr,
     ""},
    {&TDadosTabelas::Pacotes4, "Pacotes4", Banco::Principal, &TDadosTabelas::xPacotes1,
     "SELECT * FROM PACOTE4\n"
     "WHERE PACOTE = :PACOTE"},
    {&TDadosAtendimento::TipoAtend, "TipoAtend", Banco::Principal, nullptr,
     "SELECT * FROM TIPO\n"
     "ORDER BY TIPO\n"
     "ASC"},
    {&TDadosPesquisas::PesquisaGeral3, "PesquisaGeral3", Banco::Principal, nullptr,
     ""},
    {&TDadosPesquisas::PesquisaGeralAlmoxa, "PesquisaGeralAlmoxa", Banco::Estoque, nullptr,
     ""},
    {&TDadosTabelas::MoedasTab, "MoedasTab", Banco::Principal, nullptr,
     "select * from MOEDASTAB\n"
     "WHERE MOEDAS = :W_MOEDAS AND A_INICIO <= :W_DATA AND\n"
     "A_FIM >= :W_DATA1"},
    {&TDadosTabelas::Pacotes5, "Pacotes5", Banco::Principal, &TDadosTabelas::xPacotes1,
     "SELECT A_CODAMB, QUANTIDADE, COBRAR FROM PACOTE5\n"
     "WHERE PACOTE = :PACOTE"},
    {&TDadosTabelas::IBQuery1, "IBQuery1", Banco::Principal, nullptr,
     "SELECT Tabelahon.NUMERO, Tabelahon.DESCRICAO, Tabelahon.MOEDA, Tabelahon.TIPO, Moedastab.A_CODMOE, "
     "Moedastab.A_NOME, TabelaHon.OBSERVACAO, TabelaHon.FILME, TabelaHon.PADRAO\n"
     "FROM TABELAHON Tabelahon\n"
     "   INNER JOIN MOEDASTAB Moedastab\n"
     "   ON  (Tabelahon.MOEDA = Moedastab.A_CODMOE)  \n"
     "ORDER BY TabelaHon.DESCRICAO\n"
     "ASC"},
    {&TDadosProfissionais::MedSolicitante, "MedSolicitante", Banco::Principal, nullptr,
     "select CREMEB, ESPECIALIDADE, ESTADO, INDICE, NOME, TIPO, UF\n"
     "FROM MEDICOSOLICITANTE\n"
     "ORDER BY NOME"},
    {&TDadosAtendimento::CPSPesquisa, "CPSPesquisa", Banco::Principal, nullptr,
     "SELECT CPS1.CODIGOCPS, paciente.celular, cps1.FATURA, CPS1.CONVENIO\n"
     "FROM CPS1 Cps1 INNER join paciente on (cps1.codigopac=paciente.codigopac)\n"
     "WHERE CPS1.CODIGOCPS > 0\n"
     "AND CPS1.CODIGOCPS > 1"},
    {&TDadosConvenios::ConvPlano, "ConvPlano", Banco::Principal, &TDadosConvenios::xConvenio,
     "select * from CONVPLANO\n"
     "WHERE CONVENIO = :CONVENIO\n"
     "ORDER BY CODIGO\n"
     "ASC"},
    {&TDadosEmpresa::Parametros, "Parametros", Banco::Principal, nullptr,
     "SELECT INDICE, PARAMETRO, DESCRICAO, SISTEMA, VALOR\n"
     "FROM EMPRESACONFIG\n"
     "WHERE SISTEMA = :SISTEMA AND PARAMETRO = :PARAMETRO"},
    {&TDadosAtendimento::CPSTOTAL, "CPSTOTAL", Banco::Principal, &TDadosAtendimento::xCPS1,
     "select valortotal, totalmatmed, liquido from cps1 where codigocps = :codigocps"},
    {&TDadosProfissionais::DefProf4, "DefProf4", Banco::Principal, nullptr,
     "select DefProf4.A_MEDICOS, DefProf4.Indice, DefProf4.CONVENIO, DefProf4.AMB, DefProf4.EME, DefProf4.INTER, "
     "DefProf4.EMPRESA, DefProf4.ENVIADOPARA, DefProf4.Desconto\n"
     "From DEFPROF4 DefProf4\n"
     "WHERE DefProf4.A_MEDICOS = :A_MEDICOS AND DefProf4.CONVENIO = :CONVENIO"},
    {&TDadosPesquisas::PesquisaPatrim, "PesquisaPatrim", Banco::Patrimonio, nullptr,
     ""},
    {&TDadosPesquisas::PesquisaGeralFin, "PesquisaGeralFin", Banco::Financeiro, nullptr,
     ""},
    {&TDadosTabelas::Serv1, "Serv1", Banco::Principal, nullptr,
     "SELECT * from SERVICOS\n"
     "WHERE TABELA = 2"},
    {&TDadosTabelas::IBQuery2, "IBQuery2", Banco::Principal, nullptr,
     "SELECT * FROM TIPO\n"
     "ORDER BY TIPO\n"
     "ASC"},
    {&TDadosPesquisas::PesquisaGeral5, "PesquisaGeral5", Banco::Principal, nullptr,
     ""},
    {&TDadosEmpresa::UnidadeNegocio, "UnidadeNegocio", Banco::Principal, nullptr,
     "SELECT *\n"
     "FROM UNIDADENEGOCIO\n"
     "ORDER BY CODIGO\n"
     "ASC"},
    {&TDadosProfissionais::PesquisaMed2, "PesquisaMed2", Banco::Principal, nullptr,
     "SELECT GRUPOMED.A_NOMEGRUPO, MEDICOS.A_MEDICOS, MEDICOS.A_NOME, MEDICOS.A_GRUPOM, MEDICOS.DOMINGO2, "
     "MEDICOS.SEGUNDA2, MEDICOS.TERCA2, MEDICOS.QUARTA2, MEDICOS.QUINTA2, MEDICOS.SEXTA2, MEDICOS.SABADO2, "
     "MEDICOS.TELEFONE1, MEDICOS.AMB, MEDICOS.EME, MEDICOS.INTER, MEDICOS.OBSERVACAO, MEDICOS.A_CPF, MEDICOS.SUS, "
     "MEDICOS.DOMINGO2T, MEDICOS.SEGUNDA2T, MEDICOS.TERCA2T, MEDICOS.QUARTA2T, MEDICOS.QUINTA2T, MEDICOS.SEXTA2T, "
     "MEDICOS.SABADO2T, MEDICOS.A_CREMEB, MEDICOS.UFCREMEB, MEDICOS.ESPECIAL FROM MEDICOS Medicos\n"
     "LEFT OUTER JOIN GRUPOMED GrupoMed ON ( MEDICOS.A_GRUPOM = GRUPOMED.A_GRUPOM)\n"
     "WHERE MEDICOS.ATIVO = 'S' AND ( MEDICOS.AMB = 'S' OR MEDICOS.EME= 'S' OR MEDICOS.LAUDO= 'S')\n"
     "ORDER BY Medicos.A_NOME\n"
     "ASC"},
    {&TDadosPesquisas::PesquisaGeralFatura, "PesquisaGeralFatura", Banco::Principal, nullptr,
     ""},
    {&TDadosMatMed::ProdutoCMU, "ProdutoCMU", Banco::Estoque, nullptr,
     "select custo1 from produtocmu( :produto, :DataInicio, :DataFim, :Stok);"},
    {&TDadosPesquisas::PesquisaGeralContabil, "PesquisaGeralContabil", Banco::Contabil, nullptr,
     ""},
    {&TDadosPesquisas::PesquisaGeral6, "PesquisaGeral6", Banco::Principal, nullptr,
     ""},
    {&TDadosMatMed::Estoque, "Estoque", Banco::Estoque, nullptr,
     "select * from estoque\n"
     "order by estoque"},
    {&TDadosMatMed::Grupo1, "Grupo1", Banco::Estoque, nullptr,
     "select * from GRUPO1\n"
     "ORDER BY A_GRUPO\n"
     "ASC"},
    {&TDadosProfissionais::DefProf4Tab, "DefProf4Tab", Banco::Principal, nullptr,
     "Select amb, eme, inter, tabela from defprof4\n"
     "where a_medicos = :medico and convenio =:convenio and tabela is not null"},
    {&TDadosTabelas::SP_TUSSCODNOME, "SP_TUSSCODNOME", Banco::Principal, nullptr,
     "select codAmbTUSS, DESCRICAO from tusscodnome(:COD_AMB,:CodCONVENIO, :TIPOTABORIGEM , :DATA );"},
    {&TDadosAtendimento::Triagem, "Triagem", Banco::Principal, nullptr,
     "select * from triagem\n"
     "order by descricao"},
    {&TDadosConta::Maquineta, "Maquineta", Banco::Principal, &TDadosAtendimento::xCPS1,
     "SELECT * FROM MAQUINETA\n"
     "WHERE CONVENIO = :CONVENIO"},
    {&TDadosTabelas::ServicosConvenio, "ServicosConvenio", Banco::Principal, nullptr,
     "SELECT * FROM SERVICOSCONVENIO(:CONVENIO,:DATA,:CODIGOPLA)\n"
     "\n"
     "ORDER BY A_NOME DESC"},
    {&TDadosPacientes::OrigemPac, "OrigemPac", Banco::Principal, nullptr,
     "SELECT * FROM ORIGEMPAC\n"
     "ORDER BY DESCRICAO"},
    {&TDadosEmpresa::Clinicas, "Clinicas", Banco::Principal, nullptr,
     "SELECT  *  FROM SOLICITANTE\n"
     "ORDER BY NOME\n"
     "ASC"},
    {&TDadosTabelas::TISS16, "TISS16", Banco::Principal, nullptr,
     "SELECT * FROM TISS16\n"
     "WHERE (1=1)"},
};

// Each entry follows the member order of DefEdicao, and position i here pairs with position i of
// DefinicoesProntas::edicoes. A new entry needs a member in an area class, a name not used in
// consultas and the list of its columns; a source in fontes is needed only when something is to be
// bound to it or to follow it.
const DefEdicao edicoes[] = {
    {&TDadosEmpresa::Empresas, "Empresas", Banco::Principal, nullptr,
     "select * from EMPRESAS",
     "EMPRESAS", "RAZAOSOCIAL", nullptr, Chave::Informada, nullptr, "IMDR",
     "RAZAOSOCIAL APELIDO CODIGO CNPJ CNES ANS CIDADEIBGE LOGO ENDERECO BAIRRO CIDADE UF CEP TELEFONE FAX EMAIL HTML "
     "HTML1 HTML_M HTML_F HTML_L HTML_FIN HTML_NET NOMEDIRETOR CPFDIRETOR SMTP A_MEDICO P_DATAMIN P_DATAMAX ANO "
     "DIARIO AUXPRI AUXSEG AUXTER AUXINS FILMERX FILMEUS MAXTEMPOREL MARCAMAT MARCAMED IMPORTAFAR HONOINT RETENCAO "
     "TIPORELHON INTEGRALAUDO PACOTEATIVO EXPCPSPARTICULAR EXPCPSGLOSA BUSCAIMAGEM LOGINDINAMICO ASSINATURA "
     "PORTASERIAL TIPODISCAGEM PREFIXO CONTROLE CONTROLE1 TIPOJANELA NETFILEDIR USUARIO NUMEROCOPIA CORRELATORIO "
     "CORRELATORIO1 CAMINHODICOM TOKEN MENSCART MENSAGEM_MARCA MENSAGEM LOCALENTRAGA EMITENF OBSERVACAO",
     "TOKEN",
     "",
     "RAZAOSOCIAL"},
    {&TDadosUsuarios::Vendedor, "Vendedor", Banco::Principal, nullptr,
     "select * from USUARIOS\n"
     "WHERE ATIVO <> 'N' OR ATIVO IS NULL\n"
     "ORDER BY A_NOME\n"
     "ASC",
     "USUARIOS", "CODIGO", "GEN_USUARIO", Chave::Servidor, nullptr, "IMDR",
     "CODIGO A_NOME APELIDO SEXO NASCIMENTO A_CPF MATRICULA FOTO SENHA ATIVO EXPIRA HORAINICIO HORAFIM MAQUINAS DEPTO "
     "MEDICO ALMOXARIFADO SUPERACESSO SUPERACESSO1 SOLICITASENHA USUARIOAD ENDERECO BAIRRO CIDADE UF CEP TELEFONE1 "
     "TELEFONE2 CELULAR EMAIL SKYPE HTML IP IPLOCAL BARRAPROG DIRETOAOSITE INFORME1 INFORME2 FAXGERENCIA IA IA1 IA2 "
     "ASSISTENTE SKIN MONITOR DATAENTRADA DATASAIDA HORAENTRADA HORASAIDA OBSERVACAO DATA2",
     "",
     "",
     ""},
    {&TDadosUsuarios::Programa, "Programa", Banco::Principal, nullptr,
     "select *  from PROGRAMASX\n"
     "ORDER BY MENUHORIZONTAL, MENUVERTICAL, SUBMENU",
     "PROGRAMASX", "PROGRAMA", nullptr, Chave::Informada, nullptr, "IMDR",
     "PROGRAMA RELATORIO MENUHORIZONTAL MENUVERTICAL SUBMENU",
     "",
     "",
     "PROGRAMA"},
    {&TDadosUsuarios::Acesso, "Acesso", Banco::Principal, nullptr,
     "select * from ACESSOSM\n"
     "WHERE OPERADOR = 1\n"
     "ORDER BY PROGRAMA",
     "ACESSOSM", "ACESSO", "GEN_ACESSOM", Chave::Servidor, nullptr, "IMDR",
     "ACESSO OPERADOR PROGRAMA INCLUIR ALTERAR EXCLUIR IMPRIMIR CACHES",
     "",
     "",
     "OPERADOR PROGRAMA"},
    {&TDadosProfissionais::GrupoMed, "GrupoMed", Banco::Principal, nullptr,
     "SELECT * FROM GRUPOMED\n"
     "ORDER BY A_NOMEGRUPO\n"
     "ASC",
     "GRUPOMED", "A_GRUPOM", "GEN_GRUPOMED", Chave::Servidor, nullptr, "IMDR",
     "A_GRUPOM A_RETI A_RETE CODIGO A_CODIGO1 A_NOMEGRUPO CONSULTA VISITA DATA2 DATA1 EMERGENCIA CONSULTAEMERGENCIA "
     "PROCEDEMERGENCIA",
     "",
     "",
     "CODIGO A_CODIGO1 A_NOMEGRUPO"},
    {&TDadosProfissionais::Medicos, "Medicos", Banco::Principal, nullptr,
     "SELECT * FROM MEDICOS\n"
     "WHERE A_MEDICOS = ( SELECT MAX( A_MEDICOS ) FROM MEDICOS )\n"
     "ORDER BY A_MEDICOS\n"
     "ASC",
     "MEDICOS", "A_MEDICOS", "GEN_MEDICOS", Chave::Servidor, nullptr, "IMDR",
     "A_MEDICOS A_NOME APELIDO NASCIMENTO IDENTIDADE A_CPF NUMEROPIS FOTO A_CREMEB UFCREMEB CREMEB2 TIPOCONSELHO CBOS "
     "SUS CADASTROCNES AIHCNSCPF ESPECIAL ENDERECO BAIRRO CIDADE UF CEP TELEFONE1 TELEFONE2 TELEFONE3 EMAIL HTML BIP "
     "EMPRESA CNPJ ENDERECO1 BAIRRO1 CIDADE1 CEP1 TIPOEMPRESA UNIMED CODEMPRESA A_GRUPOM GRUPO ATIVO HONORARIO AMB "
     "EME INTER LAUDO EXAME CIR INTE FILME FILMEPERC FILMEPERCUS MATMED MATMEDPERC PARTICULAR PARTICULAR1 "
     "PAGEXCLUSIVO FATURISTA TRAVAPROC SOMENTEHONORARIO CO FISIOTERAPIA TOTAL PROVISORIO DATAPROVISORIO PERC1 PERC2 "
     "PERC3 TITULO TITULOPRESC OPCAOTELMARC PODEVERAGENDAS SEGUNDA2 TERCA2 QUARTA2 QUINTA2 SEXTA2 SABADO2 DOMINGO2 "
     "SEGUNDA3 TERCA3 QUARTA3 QUINTA3 SEXTA3 SEBADO3 DOMINGO3 SEGUNDA2T TERCA2T QUARTA2T QUINTA2T SEXTA2T SABADO2T "
     "DOMINGO2T SEGUNDA3T TERCA3T QUARTA3T QUINTA3T SEXTA3T SABADO3T DOMINGO3T PRIMEIRA PRIMEIRAT SEGUNDAH TERCAH "
     "QUARTAH QUINTAH SEXTAH SABADOH DOMINGOH SEGUNDAHT TERCAHT QUARTAHT QUINTAHT SEXTAHT SABADOHT DOMINGOHT POSTO "
     "CORPO QUADRO OBSERVACAO OBSERVACAO2 ANAMNESE CODIGOANTIGO SOLUCX CODIGO A_CODIGO1 DATA1 DATA2 IP IP1 VERSAO "
     "VERSAO1 SEXO UNIDADENEGOCIO CNES UTI TODASEVOLUCOES ONCOLOGIA ODONTOLOGIA NUTRICAO ENDOCRINO MOSTRAANAMNESE "
     "OFTALMO OBSTETRA MEDEMERGENCIA BRANCO EXIBEEXAME EXIBERECEITA GINECOLOGIA PRESCRICAOINTERNAMENTO "
     "PRESCRICAOEMERGENCIA PLANTONISTA DIARISTA ESPECIALISTA HORARIODUPLO AUTONOMO WEB BLOQUEADO CP NAO_FATURAR_SUS "
     "PARTICULAR2 PROFEXAME CNES2 CNES3 CADASTROCNES2 CADASTROCNES3 TELEFONEPJ SOLPORCENTAGEM SENHADICOM "
     "INFECTOLOGISTA PODEALTLAUDO IDADE IDADEMAX SEXOMARC RESTRICAO NAOMOSTRAHONZERO GRUPOPERC ORDEMCHEGADA "
     "ODONTOGRAMA",
     "SOLUCX",
     "",
     "A_NOME UF A_GRUPOM CODIGO A_CODIGO1 A_CREMEB UFCREMEB ESPECIAL TIPOCONSELHO"},
    {&TDadosProfissionais::Especialidade, "Especialidade", Banco::Principal, nullptr,
     "SELECT TRIM(CODESP) AS CODESP, NOME, CODIGOCONV, PL, CODIGOSUS, SOLUCX FROM ESPECIALIDADE\n"
     "ORDER BY NOME\n"
     "ASC",
     "ESPECIALIDADE", "NOME", nullptr, Chave::Informada, nullptr, "IMDR",
     "NOME CODESP CODIGOCONV PL CODIGOSUS SOLUCX",
     "",
     "",
     "NOME"},
    {&TDadosEmpresa::Feriados, "Feriados", Banco::Principal, nullptr,
     "SELECT * FROM FERIADO \n"
     "ORDER BY A_DATA\n"
     "DESC",
     "FERIADO", "A_DATA", nullptr, Chave::Informada, nullptr, "IMDR",
     "A_DATA A_NOME CODIGO MENSAGEM",
     "",
     "",
     "A_DATA"},
    {&TDadosMatMed::MMPreco, "MMPreco", Banco::Principal, nullptr,
     "SELECT * FROM MATMEDP\n"
     "WHERE CODIGOMM =  :CODIGOMM\n"
     "ORDER BY DATA",
     "MATMEDP", "INDICE", "GEN_PRECOMATMED", Chave::Servidor, nullptr, "IMDR",
     "INDICE CODIGOMM PRECO DATA BRASINDICE CODIGO",
     "",
     "",
     "CODIGOMM PRECO DATA"},
    {&TDadosMatMed::MatMed, "MatMed", Banco::Principal, nullptr,
     "SELECT * FROM MATMED\n"
     "WHERE CODIGOMM = :W_CODIGOMM",
     "MATMED", "CODIGOMM", "GEN_MATMED", Chave::Servidor, nullptr, "IMDR",
     "CODIGOMM A_FATOR A_CODAMB A_NOME A_RESUMO A_LABO A_GRUPO APRESENTA MAXDIA CODIGO A_ATIVO ULTPRECO DATAULTPRECO "
     "MED_CODI APR_CODI SOMENTEPF",
     "",
     "",
     "A_CODAMB A_NOME A_RESUMO APRESENTA CODIGO A_ATIVO"},
    {&TDadosTabelas::Precos, "Precos", Banco::Principal, &TDadosConvenios::xConvenio,
     "SELECT * FROM PRECOS\n"
     "WHERE CONVENIO = :CONVENIO\n"
     "ORDER BY INDICE DESC",
     "PRECOS", "INDICE", "GEN_PRECOS", Chave::Servidor, nullptr, "IMDR",
     "CONVENIO A_CODIGOAMB CODIGO A_QUANTIDA INDICE",
     "",
     "",
     "CONVENIO CODIGO A_QUANTIDA"},
    {&TDadosTabelas::TabSus, "TabSus", Banco::Principal, nullptr,
     "SELECT * FROM TABELASUS ORDER BY IP_DSCR",
     "TABELASUS", nullptr, nullptr, Chave::Informada, nullptr, "",
     "IP_COD IP_CMPT IP_CMPI IP_CMPTF IP_DSCR IP_SX IP_GP IP_INREAL IP_INATOM VP_SH VP_PERM VP_SP VP_SADT QT_ATO "
     "QT_ANEST IDADE_MIN IDADE_MAX",
     "",
     "",
     ""},
    {&TDadosTabelas::MoedasTab2, "MoedasTab2", Banco::Principal, nullptr,
     "select * from MOEDASTAB\n"
     "WHERE A_CODMOE >= 1",
     "MOEDASTAB", "A_CODMOE", "GEN_MOEDASTAB", Chave::Servidor, nullptr, "IMDR",
     "A_CODMOE A_NOME A_SIMBOLO A_INICIO A_FIM A_VALOR",
     "",
     "",
     "A_NOME"},
    {&TDadosInternacao::Inter2, "Inter2", Banco::Principal, &TDadosAtendimento::xCPS1,
     "SELECT Inter2.*, Tratamento.NOME, Tratamento.A_CODAMB, Convenio.A_NOME, MedicoTrat.A_NOME AS NOMEMEDICO\n"
     "FROM INTER2 Inter2\n"
     "INNER JOIN TRATAMENTO Tratamento ON (Inter2.TRATAMENTO = Tratamento.TRATAMENTO)\n"
     "INNER JOIN CONVENIO Convenio ON (Inter2.CONVENIO = Convenio.CONVENIO) "
     "LEFT JOIN MEDICOS MedicoTrat ON (Inter2.A_MEDICOS = MedicoTrat.A_MEDICOS)\n"
     "WHERE Inter2.CODIGOINT = :CODIGOCPS\n"
     "ORDER BY Inter2.INTER2NO\n"
     "ASC",
     "INTER2", "INTER2NO", "GEN_INTER2", Chave::Servidor, "Inter2", "IMDR",
     "INTER2NO CODIGOINT TRATAMENTO CONVENIO PARCELA A_DATA A_HORA A_DATAFIM A_HORAFIM A_ENVIO A_DATADIA A_VALOR "
     "A_VALOR1 A_VIA TIPOGUIA FATURA FATURANO A_GUIA A_GLOSA FATURAGLOSA DESCONTO DIARIA DIARIAAUTO DIARIAHORA "
     "TRAVADIA ASSISTAUTO DOCUMENTOS MARCADO TIPO ADM ENFERMAGEM MEDICA MOTIVOALTA MEDICOSOL A_MEDICOS CODSERV1 "
     "CODSERV2 CODSERV3 TRATAMENTO2 TIPOTRAT OBSERVACAO OBSERVACAO2 CODIGO USER1 DATA1 IP VERSAO USER2 DATA2 IP1 "
     "VERSAO1 LANCAMENTOFIN TIPOALTATISS TIPOFATURAMENTO_TISS AUDITEXTERNA DATAREPRESENTA REMESSA DHE AUTORIZA GUIASOL "
     "TIPOACOMODACAO TIPOENFERMARIA",
     "",
     "",
     "CODIGOINT TRATAMENTO CONVENIO A_DATA A_HORA A_VALOR1 CODIGO"},
    {&TDadosInternacao::Inter3, "Inter3", Banco::Principal, &TDadosInternacao::xInter2,
     "SELECT Inter3.*, Servicos.A_NOME, Servicos.A_TIPO, Servicos.PACOTE1, Servicos.COR, Medicos.A_NOME AS A_NOME1\n"
     "FROM INTER3 Inter3\n"
     "LEFT JOIN SERVICOS Servicos ON (Inter3.CODIGOSERV = Servicos.CODIGOSERV)\n"
     "LEFT JOIN MEDICOS Medicos ON (Inter3.A_MEDICOS = Medicos.A_MEDICOS)\n"
     "WHERE CODIGOINT = :CODIGOINT AND TRATAMENTO = :TRATAMENTO\n"
     "ORDER BY Inter3.INTER3NO\n"
     "ASC",
     "INTER3", "INTER3NO", "GEN_INTER3", Chave::Servidor, "Inter3", "IMDR",
     "INTER3NO CODIGOINT TRATAMENTO A_DATA A_HORA CODIGOAMB CODIGOSERV A_MEDICOS QUANTIDADE A_CODMOE A_QUANTIDADE "
     "VALOR A_FILME CODIGO GLOSA DHE SENHA PORTE CODESP COBRAR UNIDADENEGOCIO CODIGOAMB1 DATAINICIO DATAFIM HORAFINAL "
     "CUSTO TIPOCOB RSGLOSA TECNICA A_SITUACAO GRAUPARTICIPACAO NF FORNECEDOR USER1 DATA1 IP VERSAO USER2 DATA2 IP1 "
     "VERSAO1 GLOSATIPO GLOSATIPO2 VIA",
     "RSGLOSA",
     "CUSTO",
     "CODIGOINT TRATAMENTO A_DATA A_HORA CODIGOSERV A_MEDICOS A_CODMOE VALOR CODIGO"},
    {&TDadosInternacao::Inter32, "Inter32", Banco::Principal, &TDadosInternacao::xInter2,
     "SELECT Inter32.*, Matmed.A_NOME, Matmed.A_CODAMB, Matmed.BRASINDICE AS BRASINDICE2, Matmed.SIMPRO, "
     "Matmed.TISSBRAS, Matmed.TUSS, Matmed.ANVISA, Medicos.A_NOME AS NOMEMEDICO, Tiss60.DESC_MEDIDA, (SELECT FIRST 1 R.INTER FROM "
     "MATMEDCONVREST R WHERE R.CODIGOMM = Inter32.CODIGOMM AND R.CONVENIO = I2.CONVENIO) AS STATUS\n"
     "FROM INTER32 Inter32 INNER JOIN INTER2 I2 ON (Inter32.CODIGOINT = I2.CODIGOINT AND Inter32.TRATAMENTO = "
     "I2.TRATAMENTO)\n"
     "LEFT JOIN MATMED Matmed ON (Inter32.CODIGOMM = Matmed.CODIGOMM) LEFT JOIN TISS60 Tiss60 ON "
     "(Tiss60.COD_MEDIDA = Matmed.UNIDADE_MEDIDA)\n"
     "LEFT JOIN MEDICOS Medicos ON (Inter32.A_MEDICOS = Medicos.A_MEDICOS)\n"
     "WHERE inter32.CODIGOINT=:CODIGOINT AND inter32.TRATAMENTO=:TRATAMENTO\n"
     "ORDER BY Inter32.INTER3NO\n"
     "ASC",
     "INTER32", "INTER3NO", "GEN_INTER32", Chave::Servidor, "Inter32", "IMDR",
     "INTER3NO CODIGOINT TRATAMENTO CODIGOMM A_DATA A_HORA QUANTIDADE VALOR CODIGO GLOSA A_MEDICOS COBRAR BRASINDICE "
     "SAIDA CUSTO UNIDADENEGOCIO USER1 DATA1 IP VERSAO USER2 DATA2 IP1 VERSAO1 GLOSATIPO GLOSATIPO2 NF FORNECEDOR TISS",
     "",
     "CUSTO",
     "CODIGOINT TRATAMENTO CODIGOMM A_DATA A_HORA CODIGO"},
    {&TDadosProntuario::CPS5, "CPS5", Banco::Principal, &TDadosAtendimento::xCPS1,
     "SELECT Cps5.SEQUENCIA, Cps5.CODIGOCPS, Cps5.CID10, Cid.CID10 AS CID101, Cid.DESCR\n"
     "FROM CPS5 Cps5\n"
     "INNER JOIN CID Cid ON (Cps5.CID10 = Cid.CID10)\n"
     "WHERE CPS5.CODIGOCPS = :CODIGOCPS",
     "CPS5", "SEQUENCIA", "GEN_CPS5", Chave::Servidor, "Cps5", "IMDR",
     "SEQUENCIA CODIGOCPS CID10",
     "",
     "",
     "CODIGOCPS CID10"},
    {&TDadosInternacao::Alas, "Alas", Banco::Principal, nullptr,
     "SELECT * FROM ALAS\n"
     "ORDER BY A_ALA\n"
     "DESC",
     "ALAS", "A_ALA", "GEN_ALAS", Chave::Servidor, nullptr, "IMDR",
     "A_NOME A_ALA QUANTIDADE TAMANHO DIARIA TIPO",
     "TIPO",
     "",
     ""},
    {&TDadosInternacao::Leitos, "Leitos", Banco::Principal, &TDadosInternacao::xAlas,
     "SELECT * FROM LEITOS\n"
     "WHERE A_GRUPO = :A_ALA\n"
     "ORDER BY A_GRUPO, LEITO",
     "LEITOS", "LEITO", "GEN_LEITOS", Chave::Servidor, nullptr, "IMDR",
     "LEITO A_TIPO A_GRUPO A_NOME A_ATIVO CODIGOINT TAMANHO LEITOANTIGO ESTADO ANDAR DATA2 CONTAR DATASINC PACOTE "
     "RESUMO UNIDADENEGOCIO CCUSTO TRATAMENTO NUMERO",
     "",
     "",
     ""},
    {&TDadosInternacao::Inter4, "Inter4", Banco::Principal, &TDadosAtendimento::xCPS1,
     "SELECT * FROM INTER4 \n"
     "WHERE CODIGOINT = :CODIGOCPS\n"
     "ORDER BY DATA,  HORA",
     "INTER4", "INTER4NO", "GEN_INTER4", Chave::Servidor, nullptr, "IMDR",
     "INTER4NO CODIGOINT DATA HORA DATAFIM HORAFIM FOIPARA LEITO A_ALA CODIGO",
     "",
     "",
     "DATA HORA A_ALA CODIGO"},
    {&TDadosInternacao::Tratamento, "Tratamento", Banco::Principal, nullptr,
     "SELECT * FROM TRATAMENTO\n"
     "ORDER BY TRATAMENTO",
     "TRATAMENTO", "TRATAMENTO", "GEN_TRATAMENTO", Chave::Servidor, nullptr, "IMDR",
     "TRATAMENTO NOME A_CODAMB TIPO GERARDIARIA",
     "",
     "",
     "NOME"},
    {&TDadosAtendimento::CPSOBS, "CPSOBS", Banco::Principal, &TDadosAtendimento::xCPS1,
     "SELECT * FROM CPSOBS\n"
     "WHERE CODIGOCPS = :CODIGOCPS",
     "CPSOBS", "CODIGOCPS", nullptr, Chave::Informada, nullptr, "IMDR",
     "CODIGOCPS OBSERVACAO EXAME ATENDIMENTO DIAGNOSTICO QUEIXA_CR ANAMNESE_CR CG_SINTOMA CG_MEDICACAOUSO CG_ALERGIA "
     "FLUXOGRAMA CG_OBS MOTIVOGRAV2 DATA2 DATASINC HORA_CLASSE DATAUSER1 DATAUSER2 DUM CG_ESCALADEDOR FC RF SP02 HTG "
     "ALTURA FC1 GLICEMIA MF PESO TEMP RISCOSUICIDIO USER1 USER2 CG_HABITOVIDA HABITOVIDA2 HABITOVIDA3 HABITOVIDA4 "
     "HAS DM ICC ARRITIMIA AVCP IAMP DLP TVD DPOC ENFIZEMA EPLEPSIA DEPRESSAO HIV ASMA INSUFICIENCIARENAL CA "
     "DEFMENTAL GESTANTE VITIMA_VIOLENCIA PERDA_LIQUIDO ASPECTO SANGRAMENTO_VAGI CONTRACOES_UTE HIPERTONIA_UTE "
     "USARDROGAS GRAVIDADE2 SEPSE NEGACORMOBIDADES OUTRASCORMOBIDADES PA OUTROS IP IP1 VERSAO VERSAO1 IG LOCALIZA "
     "ANTECEG ANTECEP ANTECEA NEWS GLASGOW",
     "",
     "",
     "CODIGOCPS"},
    {&TDadosAgenda::Salas, "Salas", Banco::Principal, nullptr,
     "select * from SALA\n"
     "where sala > 0\n"
     "order by SALA",
     "SALA", "SALA", "GEN_SALAS", Chave::Servidor, nullptr, "IMDR",
     "SALA NOME CODIGO A_CODIGO1 HORA11 HORA12 HORA21 HORA22 HORA31 HORA32 HORA41 HORA42 HORA51 HORA52 HORA61 HORA62 "
     "HORA71 HORA72 HORAFIM11 HORAFIM12 HORAFIM21 HORAFIM22 HORAFIM31 HORAFIM32 HORAFIM41 HORAFIM42 HORAFIM51 "
     "HORAFIM52 HORAFIM61 HORAFIM62 HORAFIM71 HORAFIM72 MEDICO11 MEDICO12 MEDICO21 MEDICO22 MEDICO31 MEDICO32 "
     "MEDICO41 MEDICO42 MEDICO51 MEDICO52 MEDICO61 MEDICO62 MEDICO71 MEDICO72 HORA13 HORA23 HORA33 HORA43 HORA53 "
     "HORA63 HORA73 HORAFIM13 HORAFIM23 HORAFIM33 HORAFIM43 HORAFIM53 HORAFIM63 HORAFIM73 MEDICO13 MEDICO23 MEDICO33 "
     "MEDICO43 MEDICO53 MEDICO63 MEDICO73 TIPO ESTADO ANDAR",
     "",
     "",
     "CODIGO A_CODIGO1"},
    {&TDadosTabelas::Moedas, "Moedas", Banco::Principal, &TDadosConvenios::xConvenio,
     "SELECT * FROM MOEDAS\n"
     "WHERE CONVENIO = :CONVENIO",
     "MOEDAS", "A_CODMOE", "GEN_MOEDAS", Chave::Servidor, nullptr, "IMDR",
     "A_CODMOE CONVENIO A_NOME A_SIMBOLO A_INICIO A_FIM A_VALOR",
     "",
     "",
     "CONVENIO A_NOME"},
    {&TDadosTabelas::PrecoM, "PrecoM", Banco::Principal, &TDadosConvenios::xConvenio,
     "SELECT * FROM MATMEDCONV\n"
     "WHERE CONVENIO = :CONVENIO\n"
     "ORDER BY  CODIGOMM",
     "MATMEDCONV", "INDICE", "GEN_MATMEDP", Chave::Servidor, nullptr, "IMDR",
     "CODIGOMM CONVENIO CODIGOCONV VALOR INDICE",
     "",
     "",
     "CODIGOMM VALOR"},
    {&TDadosConta::CPS7, "CPS7", Banco::Principal, &TDadosAtendimento::xCPS1,
     "SELECT SEQUENCIA, CODIGOCPS7,CODIGOMM, NOME, POSOLOGIA, VIA, ADMINISTRACAO, RECEITA,DATA2, DATASINC, "
     "TIPO_ADM,TIPO_APRES, MEDICAMENTO,QUANTIDADE, TIPO_POSOLOGIA, USER1, "
     "USER2,DATAUSER1, DATAUSER2,IP, IP1, VERSAO, VERSAO1 from CPS7\n"
     "WHERE CODIGOCPS7 = :CODIGOCPS\n"
     "ORDER BY SEQUENCIA\n"
     "ASC",
     "CPS7", "SEQUENCIA", "GEN_CPS7", Chave::Servidor, nullptr, "IMDR",
     "SEQUENCIA CODIGOCPS7 CODIGOMM NOME POSOLOGIA VIA ADMINISTRACAO RECEITA TIPO_ADM TIPO_APRES MEDICAMENTO "
     "QUANTIDADE TIPO_POSOLOGIA",
     "",
     "",
     "CODIGOCPS7"},
    {&TDadosEmpresa::Custo, "Custo", Banco::Estoque, nullptr,
     "select * from CCUSTO\n"
     "ORDER BY CCUSTO\n"
     "ASC",
     "CCUSTO", "CCUSTO", "GEN_CCUSTO", Chave::Servidor, nullptr, "IMDR",
     "CCUSTO A_NOME SALDOGRAFICO CODUFBA",
     "",
     "",
     "A_NOME"},
    {&TDadosAgenda::MarcaCir, "MarcaCir", Banco::Principal, nullptr,
     "SELECT MarcaCirurgia.*, Convenio.A_NOME, Servicos.CODIGOSERV, Servicos.A_NOME AS A_NOME1, Especialidade.NOME\n"
     "FROM MARCACIRURGIA MarcaCirurgia\n"
     "LEFT JOIN CONVENIO Convenio ON (MarcaCirurgia.CONVENIO = Convenio.CONVENIO)\n"
     "LEFT JOIN SERVICOS Servicos ON (MarcaCirurgia.CODIGOPROC = Servicos.CODIGOSERV)\n"
     "LEFT JOIN ESPECIALIDADE Especialidade ON (MarcaCirurgia.ESPECIALIDADE = Especialidade.CODESP)\n"
     "WHERE MarcaCirurgia.A_Medicos = 0\n"
     "ORDER BY MarcaCirurgia.DATA, MarcaCirurgia.HORA\n"
     "ASC",
     "MARCACIRURGIA", "NUMERO", "GEN_MARCACIRURGIA", Chave::Servidor, "MarcaCirurgia", "IMDR",
     "NUMERO PACIENTE DATA OBSERVACAO TELEFONE HORA A_MEDICOS TIPO CODIGOPAC CADASTRADOEM ESTADO HORA1 HORA2 DATAHORA "
     "CODIGOPROC CODIGOAMB CONVENIO ANESTESIA ESPECIALIDADE FEITO SALA USER1 USER2 DATA1 DATA2 OPE",
     "",
     "",
     ""},
    {&TDadosInternacao::Inter4x, "Inter4x", Banco::Principal, &TDadosAtendimento::xCPS1,
     "SELECT INTER4NO, CODIGOINT, DATA, HORA, DATAFIM, HORAFIM, FOIPARA, LEITO\n"
     "FROM INTER4\n"
     "WHERE CODIGOINT = :CODIGOCPS\n"
     "ORDER BY DATA ASC, HORA DESC",
     "INTER4", "INTER4NO", nullptr, Chave::Informada, nullptr, "IMDR",
     "INTER4NO CODIGOINT DATA HORA DATAFIM HORAFIM FOIPARA LEITO",
     "",
     "",
     "INTER4NO DATA HORA"},
    {&TDadosInternacao::Leitosx, "Leitosx", Banco::Principal, nullptr,
     "SELECT LEITO, CODIGOINT\n"
     "FROM LEITOS",
     "LEITOS", "LEITO", nullptr, Chave::Informada, nullptr, "IMDR",
     "LEITO CODIGOINT",
     "",
     "",
     ""},
    {&TDadosTabelas::ApelidoCodAMB, "ApelidoCodAMB", Banco::Principal, nullptr,
     "select * from APELIDOCODAMB",
     "APELIDOCODAMB", "CODIGO", "GEN_APELIDOCODAMB", Chave::Servidor, nullptr, "IMDR",
     "CODIGO A_CODAMB1 A_CODAMB2",
     "",
     "",
     "A_CODAMB1 A_CODAMB2"},
    {&TDadosAtendimento::CPS1, "CPS1", Banco::Principal, nullptr,
     "SELECT First 1 Cps1.CODIGOCPS, Cps1.CODIGOPAC, Cps1.CODIGOPAC1, Cps1.CONVENIO, Cps1.PLANO, Cps1.CODIGOPLA, "
     "Cps1.MEDRESP, Cps1.EMPRESA, Cps1.MARCACAO, Cps1.SOLICITAINTER, Cps1.PROFISSIONALFICHA, Cps1.CODIGO, "
     "Cps1.A_CODIGO1, Cps1.USER3, Cps1.USER4, Cps1.USER5, Cps1.A_DATAFAT, Cps1.A_HORA, Cps1.A_DATA, Cps1.DATA1, Cps1.DATA2, "
     "Cps1.DATA4, Cps1.DATA5, Cps1.DATASAIDA, Cps1.HORASAIDA, Cps1.DATAHORAMED1, Cps1.DATAHORAMED2, "
     "Cps1.DATA_ATEND_MEDICO, Cps1.CONFERIDODATA, Cps1.CHAMADORHORA, Cps1.TRAVADIA, Cps1.A_VALIDADE, "
     "Cps1.A_ULTPAGTO, Cps1.VALIDGUIA, Cps1.DATAAUTORIZA, Cps1.DATAENTREGA, Cps1.CAD_PERIODO1, Cps1.CAD_PERIODO2, "
     "Cps1.MATRICULA, Cps1.A_GUIA, Cps1.GUIAPRINCIPAL, Cps1.GUIASOL, Cps1.AUTORIZA, Cps1.LOCALGUIA, Cps1.A_TIPO, "
     "Cps1.A_SITUACAO, Cps1.TIPOATENDIMENTOTISS, Cps1.TIPOALTATISS, Cps1.INDICAACIDENTE, Cps1.TIPODOENCA, "
     "Cps1.TEMPODOENCA, Cps1.TEMPODOENCAUND, Cps1.DIARIA, Cps1.PRORROGA, Cps1.DIASSOL, Cps1.MAQUINETA, "
     "Cps1.CNESEXECUTANTE, Cps1.SOLUCX, Cps1.HASH, Cps1.PRAVEL, Cps1.SOLTIPO, Cps1.SOLCREMEB, Cps1.SOLESP, "
     "Cps1.SOLESP1, Cps1.SOLDATA, Cps1.SOLCNPJ, Cps1.UFCREMEBSOL, Cps1.TIPOATEND, Cps1.TIPOATEND1, "
     "Cps1.TIPOACOMODACAO, Cps1.ESPECIALIDADE, Cps1.PRINCIPAL, Cps1.PRENATAL, Cps1.ORIGEM, Cps1.DAYHOSPITAL, "
     "Cps1.GRUPOSUS, Cps1.TPQUELVARD, Cps1.CONSULTORIO, Cps1.NUTRI, Cps1.CONTINUAPROG, Cps1.A_CID, Cps1.CID1, "
     "Cps1.CID2, Cps1.CIDOBITO, Cps1.CIDMUDANCA, Cps1.MOTIVO, Cps1.MOTIVOEXCLUSAO, Cps1.TIPOSAIDA, "
     "Cps1.NUMEROOBITO, Cps1.DESTINOALTA, Cps1.TIPOINTERNAOBSTR, Cps1.OBTOMULHER, Cps1.OBTONEONATAL, "
     "Cps1.OBTONEONATALTARDIO, Cps1.NASCIDOVIVOS, Cps1.QUANTNASCVIVOS, Cps1.QUANTNASCMORTOS, "
     "Cps1.QUANTNASCPREMAT, Cps1.MUDANCACODIGO, Cps1.MUDANCAPROCEDIMENTO, Cps1.A_ALA, Cps1.A_LEITO, "
     "Cps1.VALORTOTAL, Cps1.TOTALMATMED, Cps1.DESCONTO, Cps1.GLOSA, Cps1.LIQUIDO, Cps1.FATURA, Cps1.FATURAGLOSA, "
     "Cps1.IMPRESSO, Cps1.CONFERIDO, Cps1.TRAVATUDO, Cps1.STATUS, Cps1.ESTADO, Cps1.PENDENCIA, Cps1.RESPONSAVEL, "
     "Cps1.ENDERECO, Cps1.IDENTIDADE, Cps1.A_CPF, Cps1.CEP, Cps1.BAIRRO, Cps1.CIDADE, Cps1.UF, Cps1.TELEFONE, "
     "Cps1.CELULAR, Cps1.PRODUTO, Cps1.ORIGEMPAC, Cps1.AIH0, Cps1.AIH1, Cps1.AIHPRONTUARIO, Cps1.AIHCODMUN, Cps1.AIHTIPODOC, "
     "Cps1.AIHCARTID, Cps1.AIHMES, Cps1.AIHANO, Cps1.AIHCPFMA, Cps1.AIHMOTIVOCOB, Cps1.AIHESPECIALIDADE, "
     "Cps1.AIH20, Cps1.AIH21, Cps1.AIH22, Cps1.GRAVIDADE, Cps1.PRIORIDADE, Cps1.ALTURA, Cps1.PESO, Cps1.PA, "
     "Cps1.FC, Cps1.FR, Cps1.TA1, Cps1.TA2, Cps1.SPO2, Cps1.HGT, Cps1.ABDOMEN, Cps1.BEG, Cps1.EUPNEICO, "
     "Cps1.CORADO, Cps1.HIDRATADO, Cps1.CONDUTA, Cps1.CORONAVIRUS, Cps1.ALTORISCOGESTANTE, "
     "Cps1.GESTACAOALTORISCO, Cps1.CP, Cps1.CP_ALT, Cps1.RESP, Cps1.RESP_ALT, Cps1.CV, Cps1.CV_ALT, Cps1.ABD, "
     "Cps1.ABD_ALT, Cps1.NEURO, Cps1.NEURO_ALT, Cps1.ANTEC, Cps1.ANTEC1, Cps1.ANTEC2, Cps1.ANTEC_OUTROS, "
     "Cps1.ALERGIA, Cps1.ALERGIA_OUTROS, Cps1.EX1, Cps1.EX1_OUTROS, Cps1.SD, Cps1.DIAGNOSTICO, Cps1.TRATAMENTO, "
     "Cps1.OBSERVACAO, Cps1.ATENDIMENTO, Cps1.EXAME, Cps1.RESULTADO, Cps1.ANTECEDENTE, Cps1.OBSLAB, Cps1.OBSCPS, "
     "Cps1.REALTORIOALTA, Cps1.HPP, Cps1.HFAN, Cps1.HIPOTESEDEFINITIVA, Cps1.MEDICACAOEMUSO, Cps1.TOLIFE, "
     "Cps1.EVOL_ALTA_ENF, Cps1.PLANONUTRICAO, Cps1.PLANOFONO, Cps1.PLANOFISIO, Cps1.PLANOENFERMAGEM, "
     "Cps1.CHAMADORPROF, Cps1.SOLICITADO1, Cps1.IP, Cps1.IP1, Cps1.VERSAO, Cps1.VERSAO1, "
     "COALESCE(Paciente.APELIDO,Paciente.A_NOME) AS A_NOME, Paciente.A_NOME AS NOMEREAL, Paciente.APELIDO, "
     "Paciente.NASC, Paciente.SEXO, Paciente.OBSERVACAOMED, Medicos.A_MEDICOS, Medicos.A_NOME NOMEMEDICO, "
     "MEDICOS.A_CPF cpfmedico\n"
     "FROM CPS1 Cps1\n"
     "INNER JOIN PACIENTE Paciente ON (Cps1.CODIGOPAC=Paciente.CODIGOPAC)\n"
     "INNER JOIN MEDICOS Medicos ON (Cps1.MEDRESP=Medicos.A_MEDICOS)\n"
     "WHERE CPS1.CODIGOCPS=(SELECT MAX(CODIGOCPS) FROM CPS1)\n"
     "",
     "CPS1", "CODIGOCPS", "GEN_CPS1", Chave::Servidor, "CPS1", "IMDR",
     "CODIGOCPS CODIGOPAC CODIGOPAC1 CONVENIO PLANO CODIGOPLA MEDRESP EMPRESA MARCACAO SOLICITAINTER "
     "PROFISSIONALFICHA CODIGO A_CODIGO1 USER4 USER5 A_DATAFAT A_HORA A_DATA DATA1 DATA2 DATA4 DATA5 DATASAIDA HORASAIDA "
     "DATAHORAMED1 DATAHORAMED2 CHAMADORHORA TRAVADIA A_VALIDADE A_ULTPAGTO VALIDGUIA DATAAUTORIZA DATAENTREGA "
     "MATRICULA A_GUIA AUTORIZA LOCALGUIA A_TIPO A_SITUACAO TIPOATENDIMENTOTISS TIPOALTATISS INDICAACIDENTE "
     "TIPODOENCA TEMPODOENCA TEMPODOENCAUND DIARIA PRORROGA DIASSOL SOLUCX HASH PRAVEL SOLTIPO SOLCREMEB SOLESP "
     "SOLESP1 SOLDATA SOLCNPJ UFCREMEBSOL TIPOATEND TIPOATEND1 ESPECIALIDADE PRINCIPAL PRENATAL ORIGEM DAYHOSPITAL "
     "GRUPOSUS TPQUELVARD CONSULTORIO NUTRI CONTINUAPROG A_CID CID1 CID2 CIDOBITO MOTIVO MOTIVOEXCLUSAO TIPOSAIDA "
     "NUMEROOBITO DESTINOALTA TIPOINTERNAOBSTR OBTOMULHER OBTONEONATAL OBTONEONATALTARDIO NASCIDOVIVOS QUANTNASCVIVOS "
     "QUANTNASCMORTOS QUANTNASCPREMAT MUDANCACODIGO MUDANCAPROCEDIMENTO A_ALA A_LEITO VALORTOTAL TOTALMATMED DESCONTO "
     "GLOSA FATURA IMPRESSO CONFERIDO TRAVATUDO STATUS ESTADO RESPONSAVEL ENDERECO IDENTIDADE A_CPF CEP BAIRRO CIDADE "
     "UF TELEFONE CELULAR PRODUTO ORIGEMPAC MAQUINETA AIH0 AIH1 AIHPRONTUARIO AIHCODMUN AIHTIPODOC AIHCARTID AIHMES AIHANO AIHCPFMA "
     "AIHMOTIVOCOB AIHESPECIALIDADE AIH20 AIH21 AIH22 GRAVIDADE PRIORIDADE ALTURA PESO PA FC FR TA1 TA2 SPO2 HGT "
     "ABDOMEN BEG EUPNEICO CORADO HIDRATADO CONDUTA CORONAVIRUS ALTORISCOGESTANTE GESTACAOALTORISCO CP CP_ALT RESP "
     "RESP_ALT CV CV_ALT ABD ABD_ALT NEURO NEURO_ALT ANTEC ANTEC1 ANTEC2 ANTEC_OUTROS ALERGIA ALERGIA_OUTROS EX1 "
     "EX1_OUTROS SD DIAGNOSTICO TRATAMENTO OBSERVACAO ATENDIMENTO EXAME RESULTADO ANTECEDENTE OBSCPS REALTORIOALTA "
     "HPP HFAN HIPOTESEDEFINITIVA MEDICACAOEMUSO TOLIFE EVOL_ALTA_ENF PLANONUTRICAO PLANOFONO PLANOFISIO "
     "PLANOENFERMAGEM CHAMADORPROF SOLICITADO1 IP IP1 VERSAO VERSAO1",
     "DATAHORAMED1 DATAHORAMED2 CHAMADORHORA SOLUCX HASH PRAVEL GRUPOSUS CONSULTORIO CONTINUAPROG TIPOSAIDA "
     "NUMEROOBITO AIH20 AIH21 AIH22 GRAVIDADE ALTURA PESO PA FC FR TA1 TA2 SPO2 HGT ABDOMEN BEG EUPNEICO CORADO "
     "HIDRATADO CONDUTA CORONAVIRUS ALTORISCOGESTANTE CP CP_ALT RESP RESP_ALT CV CV_ALT ABD ABD_ALT NEURO NEURO_ALT "
     "ANTEC ANTEC1 ANTEC2 ANTEC_OUTROS ALERGIA ALERGIA_OUTROS EX1 EX1_OUTROS HPP HFAN HIPOTESEDEFINITIVA "
     "MEDICACAOEMUSO EVOL_ALTA_ENF PLANONUTRICAO PLANOFONO PLANOFISIO PLANOENFERMAGEM CHAMADORPROF SOLICITADO1",
     "",
     "CODIGOPAC CONVENIO CODIGOPLA MEDRESP CODIGO A_CODIGO1"},
    {&TDadosConta::CPS2, "CPS2", Banco::Principal, &TDadosAtendimento::xCPS1,
     "SELECT Cps2.INDICE, Cps2.CODIGOCPS2, Cps2.CODIGOSERV, Cps2.CODIGOAMB, Cps2.CODIGOAMB1, Cps2.A_MEDICOS, "
     "Cps2.ESPECIALIDADE, Cps2.UNIDADENEGOCIO, Cps2.TRATAMENTO, Cps2.QUANTIDADE, Cps2.A_QUANTIDA, Cps2.A_CODMOE, "
     "Cps2.VALOR, Cps2.A_FILME, Cps2.CO, Cps2.COBRAR, Cps2.VIA, Cps2.DHE, Cps2.GRAUPARTICIPACAO, Cps2.PESO, "
     "Cps2.MESES, Cps2.DATA, Cps2.HORA, Cps2.DATASAIDA, Cps2.HORASAIDA, Cps2.AIH_APRES, Cps2.GLOSA, Cps2.LIQUIDO, "
     "Cps2.REPRESENTA, Cps2.RSGLOSA, Cps2.GLOSACERTA, Cps2.GLOSADEFINITIVA, Cps2.GLOSATIPO, Cps2.GLOSATIPO2, "
     "Cps2.SUSTIPO, Cps2.SUSTIPOATO, Cps2.SUSCNPJ, Cps2.SUSNOTA, Cps2.SUSCNPJ_FABRICANTE, Cps2.GRUPOSUS, "
     "Cps2.GRUPOSUS1, Cps2.SENHA, Cps2.PRESENHA, Cps2.CREMEBSOL, Cps2.SOLICITANTE, Cps2.CID, Cps2.PARTES, "
     "Cps2.SERVICO, Cps2.CLASSIFICACAO, Cps2.MNM, Cps2.ANVISA, Cps2.MATERIAL, Cps2.APRESENTACAO, "
     "Cps2.MOTIVOSAIDA, Cps2.TECNICA, Cps2.PRINCIPAL, Cps2.TIPO_COLETA, Cps2.A_SITUACAO, Cps2.JUSTIFICATIVA, "
     "Cps2.TERMINAL, Cps2.DICOM, Cps2.EXAME, Cps2.USER1, Cps2.USER2, Cps2.DATA1, Cps2.DATA2, Cps2.IP, Cps2.IP1, "
     "Cps2.VERSAO, Cps2.VERSAO1,\n"
     "Medicos.A_NOME, MEDICOS.A_CPF, SUBSTRING(Servicos.A_NOME FROM 1 FOR 70) AS NOMEPROCEDIMENTO, Servicos.LAB, "
     "Servicos.A_TIPO, Servicos.TIPOPROC, Servicos.MATCOLETA, Servicos.Pacote, Servicos.COR, Servicos.APELIDO, "
     "Servicos.AUTORIZACAO\n"
     "FROM CPS2 Cps2\n"
     "LEFT JOIN SERVICOS Servicos\n"
     "ON (Cps2.CODIGOSERV = Servicos.CODIGOSERV)\n"
     "LEFT JOIN MEDICOS Medicos ON (Cps2.A_MEDICOS = Medicos.A_MEDICOS)\n"
     "WHERE CODIGOCPS2 = :CODIGOCPS\n"
     "ORDER BY CPS2.INDICE\n"
     "ASC",
     "CPS2", "INDICE", "GEN_CPS2", Chave::Servidor, "CPS2", "IMDR",
     "INDICE CODIGOCPS2 CODIGOSERV CODIGOAMB CODIGOAMB1 A_MEDICOS ESPECIALIDADE UNIDADENEGOCIO TRATAMENTO QUANTIDADE "
     "A_QUANTIDA A_CODMOE VALOR A_FILME CO COBRAR VIA DHE GRAUPARTICIPACAO PESO MESES DATA HORA DATASAIDA HORASAIDA "
     "AIH_APRES GLOSA RSGLOSA GLOSACERTA GLOSATIPO GLOSATIPO2 SUSTIPO SUSTIPOATO SUSCNPJ SUSNOTA SUSCNPJ_FABRICANTE "
     "GRUPOSUS GRUPOSUS1 SENHA PRESENHA CREMEBSOL CID PARTES SERVICO CLASSIFICACAO MNM ANVISA MATERIAL APRESENTACAO "
     "MOTIVOSAIDA TECNICA PRINCIPAL TIPO_COLETA A_SITUACAO TERMINAL DICOM EXAME USER1 USER2 DATA1 DATA2 IP IP1 VERSAO "
     "VERSAO1",
     "",
     "",
     "CODIGOCPS2 A_MEDICOS A_CODMOE DATA HORA"},
    {&TDadosConta::CPS3, "CPS3", Banco::Principal, &TDadosAtendimento::xCPS1,
     "SELECT Cps3.INDICE, Cps3.CODIGOCPS, Cps3.CODIGOMM, Cps3.DATA, Cps3.HORA, Cps3.QUANTIDADE, Cps3.UNITARIO, "
     "Cps3.TOTAL, Cps3.GLOSA, Cps3.LIQUIDO, Cps3.REPRESENTA, Cps3.USER1, Cps3.DATA1, Cps3.USER2, Cps3.DATA2, "
     "Cps3.A_MEDICOS, Cps3.UNIDADENEGOCIO, Cps3.IP, Cps3.IP1, Cps3.VERSAO, Cps3.VERSAO1, Cps3.COBRAR, "
     "Cps3.BRASINDICE, Cps3.SAIDA, Cps3.JUSTIFICATIVA, Cps3.RSGLOSA, Cps3.REAPRESENTATISS, Cps3.GLOSATIPO, "
     "Cps3.GLOSATIPO2, Cps3.GLOSADEFINITIVA, Cps3.CUSTO, Matmed.A_NOME, Matmed.A_CODAMB, Matmed.A_LABO, Matmed.APRESENTA, "
     "Matmed.BRASINDICE AS BRASINDICE2, Matmed.SIMPRO, Matmed.TISSBRAS, Matmed.TUSS, Matmed.COBRARSIM, "
     "Medicos.A_NOME AS NOMEMEDICO, (SELECT FIRST 1 R.EMERG FROM MATMEDCONVREST R WHERE R.CODIGOMM = "
     "Cps3.CODIGOMM AND R.CONVENIO = Cps1.CONVENIO) AS STATUS\n"
     "FROM CPS3 Cps3 LEFT JOIN MATMED Matmed ON (Cps3.CODIGOMM = Matmed.CODIGOMM)\n"
     "INNER JOIN CPS1 Cps1 ON (Cps3.CODIGOCPS = Cps1.CODIGOCPS)\n"
     "LEFT JOIN MEDICOS Medicos ON (Cps3.A_MEDICOS = Medicos.A_MEDICOS)\n"
     "WHERE Cps3.CODIGOCPS = :CODIGOCPS\n"
     "ORDER BY CPS3.INDICE\n"
     "ASC",
     "CPS3", "INDICE", "GEN_CPS3", Chave::Servidor, "Cps3", "IMDR",
     "INDICE CODIGOCPS CODIGOMM DATA HORA QUANTIDADE UNITARIO TOTAL GLOSA REPRESENTA USER1 DATA1 USER2 DATA2 "
     "A_MEDICOS UNIDADENEGOCIO IP IP1 VERSAO VERSAO1 COBRAR BRASINDICE SAIDA CUSTO",
     "",
     "",
     "CODIGOCPS CODIGOMM DATA HORA QUANTIDADE UNITARIO"},
    {&TDadosAtendimento::CPSControle, "CPSControle", Banco::Principal, &TDadosAtendimento::xCPS1,
     "select Cpscontrole.*, U1.A_NOME AS NOMEUSUARIO1, U2.A_NOME AS NOMEUSUARIO2, U3.A_NOME AS NOMEUSUARIO3 from CPSCONTROLE Cpscontrole "
     "LEFT JOIN USUARIOS U1 ON (U1.CODIGO = Cpscontrole.USER1) LEFT JOIN USUARIOS U2 ON (U2.CODIGO = Cpscontrole.USER2) "
     "LEFT JOIN USUARIOS U3 ON (U3.CODIGO = Cpscontrole.RESPONSAVEL)\n"
     "WHERE Cpscontrole.codigocps = :codigocps",
     "CPSCONTROLE", "INDICE", "GEN_CPSCONTROLE", Chave::Servidor, "Cpscontrole", "IMDR",
     "INDICE CODIGOCPS DETALHE DATA STATUS USER1 USER2 DATA1 DATA2 AVISO RESPONSAVEL",
     "",
     "",
     "CODIGOCPS DETALHE"},
    {&TDadosAtendimento::CPSAutSol, "CPSAutSol", Banco::Principal, &TDadosAtendimento::xCPS1,
     "SELECT CpsAutSol.INDICE, CpsAutSol.CODIGOCPS, CpsAutSol.CODIGOAMB, CpsAutSol.DATA, CpsAutSol.STATUS, "
     "CpsAutSol.USER1, CpsAutSol.USER2, CpsAutSol.DATA1, CpsAutSol.DATA2, CpsAutSol.CODIGOSERV, Servicos.A_NOME, "
     "CpsAutSol.QUANTSOL, CpsAutSol.QUANTAUT, Servicos.A_TIPO, CpsAutSol.CODIGOMM, Matmed.A_NOME AS A_NOME1, "
     "TRIM(Matmed.A_NOME) || COALESCE(', ' || NULLIF(TRIM(Matmed.A_LABO), ''), '') AS DESCMAT FROM "
     "CPSAUTSOL CpsAutSol\n"
     "LEFT JOIN SERVICOS Servicos ON  (CpsAutSol.CODIGOSERV = Servicos.CODIGOSERV) left join matmed on "
     "cpsautsol.codigomm = matmed.codigomm\n"
     "WHERE CpsAutSol.codigocps = :codigocps",
     "CPSAUTSOL", "INDICE", "GEN_CPSAUTSOL", Chave::Servidor, "CpsAutSol", "IMDR",
     "INDICE CODIGOCPS CODIGOAMB DATA STATUS USER1 USER2 DATA1 DATA2 CODIGOSERV QUANTSOL QUANTAUT CODIGOMM",
     "",
     "",
     "CODIGOCPS CODIGOAMB"},
    {&TDadosAtendimento::LCPS1, "LCPS1", Banco::Principal, &TDadosAtendimento::xCPS1,
     "SELECT Cpslaudo1_1.CODIGOCPS, Cpslaudo1_1.CODIGOPAC, Cpslaudo1_1.CONVENIO, Cpslaudo1_1.A_DATAFAT, "
     "Cpslaudo1_1.NUMEROORIGEM, \n"
     "Cpslaudo1_1.A_HORA, Cpslaudo1_1.MATRICULA, Cpslaudo1_1.A_CID, Cpslaudo1_1.DATASAIDA, Cpslaudo1_1.HORASAIDA, "
     "Cpslaudo1_1.SOLCNPJ, \n"
     "Cpslaudo1_1.SOLCREMEB, Cpslaudo1_1.SOLDATA, Cpslaudo1_1.MEDRESP, Cpslaudo1_1.LAUDO, Cpslaudo1_1.A_TECNICO, "
     "Paciente.A_NOME, Cpslaudo1_1.NOMEMEDICO, Cpslaudo1_1.CONTRASTE1, Cpslaudo1_1.CONTRASTE2, "
     "Cpslaudo1_1.DESCONTO, Cpslaudo1_1.FATURA, Cpslaudo1_1.USER1, Cpslaudo1_1.USER2, Cpslaudo1_1.DATA1, "
     "Cpslaudo1_1.DATA2, Paciente.SEXO, Paciente.NASC, Cpslaudo1_1.ENTREGA, Paciente.IDENTIDADE, "
     "Paciente.RGORGAO, Paciente.RGUF\n"
     "FROM CPSLAUDO1 Cpslaudo1_1\n"
     "INNER JOIN PACIENTE Paciente ON  (Cpslaudo1_1.CODIGOPAC = Paciente.CODIGOPAC) \n"
     "WHERE CpsLaudo1_1.CODIGOPAC =  :CODIGOPAC\n"
     "ORDER BY CPSLAUDO1_1.A_DATAFAT\n"
     "ASC",
     "CPSLAUDO1", "CODIGOCPS", "GEN_CPSLAUDO1", Chave::Servidor, "Cpslaudo1_1", "IMDR",
     "CONVENIO A_DATAFAT A_HORA MATRICULA CODIGOPAC CODIGOCPS DATASAIDA HORASAIDA SOLCREMEB SOLDATA SOLCNPJ MEDRESP "
     "LAUDO A_CID A_TECNICO NOMEMEDICO CONTRASTE1 CONTRASTE2 DESCONTO FATURA USER1 USER2 DATA1 DATA2 NUMEROORIGEM "
     "ENTREGA",
     "",
     "",
     "CONVENIO CODIGOPAC MEDRESP"},
    {&TDadosConta::ExamPaciente, "ExamPaciente", Banco::Principal, &TDadosAtendimento::xCPS1,
     "select  EXAMPACIENTE.CREMEB, EXAMPACIENTE.CODIGO, EXAMPACIENTE.CODIGOAMB, EXAMPACIENTE.CODIGOPAC, "
     "EXAMPACIENTE.DATA, EXAMPACIENTE.VALOR, SERVICOS.A_NOME\n"
     "FROM Exampaciente\n"
     "left join servicos on ((servicos.A_codamb = exampaciente.codigoamb) and tabela = 1 )\n"
     "WHERE  EXAMPACIENTE.CodigoPAC = :CODIGOPAC",
     "EXAMPACIENTE", "CODIGO", "GEN_APELIDOCODAMB", Chave::Servidor, "EXAMPACIENTE", "IMDR",
     "CODIGO CODIGOAMB DATA VALOR CODIGOPAC CREMEB",
     "",
     "",
     "CODIGOAMB CODIGOPAC"},
    {&TDadosTabelas::IBDataSet1IBDataSet, "IBDataSet1IBDataSet", Banco::Principal, nullptr,
     "select * from APELIDOCODAMB",
     "APELIDOCODAMB", "CODIGO", "GEN_APELIDOCODAMB", Chave::Servidor, nullptr, "IMDR",
     "CODIGO A_CODAMB1 A_CODAMB2",
     "",
     "",
     "A_CODAMB1 A_CODAMB2"},
    {&TDadosAtendimento::LCPS2, "LCPS2", Banco::Principal, &TDadosAtendimento::xlCPS1,
     "SELECT Cpslaudo2.INDICE, Cpslaudo2.CODIGOCPS2, Servicos.A_NOME, Cpslaudo2.DATA, Cpslaudo2.HORA, "
     "Cpslaudo2.DATASAIDA, Cpslaudo2.HORASAIDA, Cpslaudo2.CHAPA, Servicos.A_CODAMB, Cpslaudo2.VIA, "
     "Cpslaudo2.USER1, Cpslaudo2.USER2, Cpslaudo2.DATA1, Cpslaudo2.DATA2, Cpslaudo2.CODIGOSERV, "
     "Cpslaudo2.INDICE1, Cpslaudo2.LAUDO, Cpslaudo2.TRAVA, Servicos.CODIGOSERV AS CODIGOSERV1, "
     "Cpslaudo2.DICOMDIR, Cpslaudo2.FILME\n"
     "FROM CPSLAUDO2 Cpslaudo2\n"
     "   INNER JOIN SERVICOS Servicos\n"
     "   ON  (Cpslaudo2.CODIGOSERV = Servicos.CODIGOSERV)  \n"
     "WHERE CpsLaudo2.CODIGOCPS2 = :CODIGOCPS\n"
     "ORDER BY CpsLaudo2.INDICE\n"
     "ASC",
     "CPSLAUDO2", "INDICE", "GEN_CPSLAUDO2", Chave::Servidor, "Cpslaudo2", "IMDR",
     "INDICE CODIGOCPS2 DATA HORA DATASAIDA HORASAIDA CHAPA VIA USER1 USER2 DATA1 DATA2 CODIGOSERV INDICE1 LAUDO "
     "TRAVA DICOMDIR FILME",
     "",
     "",
     "CODIGOCPS2 DATA HORA"},
    {&TDadosTabelas::TabHonRel, "TabHonRel", Banco::Principal, nullptr,
     "select AMB90, AMB92, AMB96, AMB99, CBHPM03, CBHPM04, SUS, CODIGO, PROCEDIMENTO from TABHONREL\n"
     "order by procedimento\n"
     "asc",
     "TABHONREL", "CODIGO", "GEN_TABHONREL", Chave::Servidor, nullptr, "IMDR",
     "AMB90 AMB92 AMB96 AMB99 CBHPM03 CBHPM04 CODIGO PROCEDIMENTO SUS",
     "",
     "",
     ""},
    {&TDadosConta::CPS6, "CPS6", Banco::Principal, &TDadosAtendimento::xCPS1,
     "SELECT Cps6.SEQUENCIA, Cps6.CODIGOCPS6, Cps6.CODIGOSERV, Cps6.CODIGOAMB, Cps6.A_SITUACAO, Cps6.QTDE, "
     "Cps6.PROCEDIMENTO, Cps6.DICOM, Cps6.SELECAO, Cps6.TIPO, Cps6.CPSIMPOR, Cps6.PRESCRICAO, Cps6.TIPOPROC, "
     "Cps6.JUSTIFICATIVA, Cps6.USER1, Cps6.USER2, Cps6.DATAUSER1, Cps6.DATAUSER2, Cps6.IP, Cps6.IP1, Cps6.VERSAO, "
     "Cps6.VERSAO1, Servicos.A_NOME, Servicos.AUTORIZACAO, Servicos.A_TIPO, Servicos.GRUPOSUS, "
     "COALESCE(SERVICOS.GRUPOSUS,'00')||SERVICOS.A_CODAMB AS CODIGOPROCEDIMENTO\n"
     "FROM CPS6 Cps6\n"
     "LEFT OUTER JOIN SERVICOS Servicos ON (Cps6.CODIGOSERV = Servicos.CODIGOSERV)\n"
     "WHERE CODIGOCPS6 = :CODIGOCPS\n"
     "ORDER BY CPS6.SEQUENCIA\n"
     "ASC",
     "CPS6", "SEQUENCIA", "GEN_CPS6", Chave::Servidor, "Cps6", "IMDR",
     "SEQUENCIA CODIGOCPS6 CODIGOSERV CODIGOAMB A_SITUACAO QTDE PROCEDIMENTO DICOM SELECAO TIPO CPSIMPOR PRESCRICAO "
     "TIPOPROC JUSTIFICATIVA USER1 USER2 DATAUSER1 DATAUSER2 IP IP1 VERSAO VERSAO1",
     "USER2 DATAUSER2 IP1 VERSAO1",
     "USER1 DATAUSER1 IP VERSAO",
     "CODIGOCPS6"},
    {&TDadosInternacao::CPSNUT, "CPSNUT", Banco::Principal, &TDadosAtendimento::xCPS1,
     "SELECT * FROM CPSNUT\n"
     "WHERE CODIGOCPS = :CODIGOCPS",
     "CPSNUT", "CODIGOCPS", "GEN_CPS1", Chave::Servidor, nullptr, "IMDR",
     "CODIGOCPS DIETA COMPLEMENTO DESJEJUM COLACAO ALMOCO LANCHE JANTAR CEIA OBSERVACAO MAPA DATA2 DATASINC "
     "DIAGNOSTICO DIAGNOSTICO1 USER1 USER2 TERAPIANUTRI",
     "",
     "",
     ""},
    {&TDadosInternacao::Dieta, "Dieta", Banco::Principal, nullptr,
     "select * from dieta",
     "DIETA", "CODIGO", "GEN_DIETA", Chave::Servidor, nullptr, "IMDR",
     "CODIGO DESCRICAO DATA",
     "",
     "",
     "DESCRICAO DATA"},
    {&TDadosMatMed::Fornec, "Fornec", Banco::Estoque, nullptr,
     "select * from CADASTRO\n"
     "ORDER BY FORNECEDOR\n"
     "DESC",
     "CADASTRO", "FORNECEDOR", "GEN_FORNECEDOR", Chave::Servidor, nullptr, "IMDR",
     "FORNECEDOR NOME TIPO CGC ESTADUAL CPF ENDERECO REFERC BAIRRO CIDADE CEP UF TELEFONE TELEFONE2 HTML EMAIL LOGO "
     "JUROS OBSERVACAO ENDERECO2 BAIRRO2 CIDADE2 CEP2 TELEFONE3 ATIVIDADE CODIGO A_CODIGO1 BANCO AGENCIA "
     "CONTACORRENTE CODIGOANTIGO ATIVO CODCONTABIL CODIR TABIR GRUPOFORNEC PRAZOENTREGA CONVENIO NATUREZAOP CUSTOS",
     "",
     "",
     "NOME TIPO CODIGO A_CODIGO1"},
    {&TDadosConvenios::DiscoConvRemessa, "DiscoConvRemessa", Banco::Principal, nullptr,
     "SELECT CONVENIO, REMESSA \n"
     "FROM CONVENIO\n"
     "WHERE CONVENIO = :CONVENIO",
     "CONVENIO", "CONVENIO", nullptr, Chave::Informada, nullptr, "IMDR",
     "CONVENIO REMESSA",
     "",
     "",
     "CONVENIO"},
    {&TDadosProntuario::CPSProntuario, "CPSProntuario", Banco::Principal, &TDadosAtendimento::xCPS1,
     "select AVISO, CODIGOCPS, DATA1, DATA2, DATASINC, DETALHE, ENTRADA, INDICE, PORTADOR, PREVISAO, SAIDA, "
     "STATUS, USER1, USER2 from CPSPRONTUARIO\n"
     "where codigocps = :codigocps",
     "CPSPRONTUARIO", "INDICE", "GEN_CPSPRONTUARIO", Chave::Servidor, nullptr, "IMDR",
     "AVISO CODIGOCPS DATA1 DATA2 DATASINC DETALHE INDICE PORTADOR PREVISAO ENTRADA SAIDA STATUS USER1 USER2",
     "",
     "",
     "CODIGOCPS"},
    {&TDadosProntuario::Grafico, "Grafico", Banco::Principal, nullptr,
     "select * from GRAFICO ORDER BY GRAFICO",
     "GRAFICO", "GRAFICO", "GEN_GRAFICO", Chave::Servidor, nullptr, "IMDR",
     "GRAFICO IDADE1 IDADE2 IDADE3 IDADE4 IDADE5 IDADE6 IDADE7 IDADE8 IDADE9 IDADE10 HOMEM MULHER APARELHOS "
     "PROCED_ESPECIAIS DIARIAS LABORATORIO GASOTERAPIA HONORARIO NEBULIZACAO HEMOTERAPIA EXAMESESPECIAIS BIOIMAGEM "
     "TAXAS FISIOTERAPIA AVALIACOES MATERIAL MEDICAMENTO",
     "",
     "",
     ""},
    {&TDadosProfissionais::EquipMed, "EquipMed", Banco::Principal, nullptr,
     "select * from EquipMed",
     "EQUIPMED", "CODIGO", "GEN_EQUIPMED", Chave::Servidor, nullptr, "IMDR",
     "CODIGO DESCRICAO DETALHE SETOR",
     "",
     "",
     "DESCRICAO"},
    {&TDadosAgenda::Limpos, "Limpos", Banco::Principal, nullptr,
     "SELECT * FROM MARCACAO_REG_LIMPOS\n"
     "WHERE A_MEDICOS = 0",
     "MARCACAO_REG_LIMPOS", "NUMERO", "GEN_LIMPOS", Chave::Servidor, nullptr, "IMDR",
     "NUMERO PACIENTE DATA OBSERVACAO SALA CIRURGIA ANESTESIA TELEFONE HORA CONVENIO A_MEDICOS TIPO CODIGOPAC "
     "CADASTRADOEM HORA1 HORA2 ESTADO CONTATO DATAHORA FEITO CODIGOPROC CODIGOAMB CONTADOR CODIGO EXTRA TELEFONEAUX "
     "CODIGOCPS STATUS DATA2 CONTRASTE SOLCREMEB MEDRESP DICOM USER2 SOLICITACAO AUTORIZADO DATASINC HORA3 XML PLANO "
     "CONFIRMADO DATAUSER1 DATAUSER2 IP VERSAO IP1 VERSAO1 DILATANDO MOTIVOEXC DATAEXC",
     "",
     "",
     "CODIGO"},
    {&TDadosUsuarios::log, "log", Banco::Nenhum, nullptr,
     "select * from log",
     "LOG", "INDICE", nullptr, Chave::Informada, nullptr, "IMDR",
     "INDICE TABELA CAMPO USUARIO DATASINC SISTEMA IP VERSAO ACAO INDICETABELA",
     "",
     "",
     "INDICE"},
    {&TDadosUsuarios::LogEntrada, "LogEntrada", Banco::Principal, nullptr,
     "Select * from LogUsuario\n"
     "where INDICE = 0",
     "LOGUSUARIO", "INDICE", "GEN_LOGUSUARIO", Chave::Servidor, nullptr, "IMDR",
     "INDICE USUARIO SISTEMA ENTRADA IP VERSAO SAIDA",
     "",
     "",
     "USUARIO SISTEMA ENTRADA"},
    {&TDadosEmpresa::ServidorEmail, "ServidorEmail", Banco::Principal, nullptr,
     "SELECT * FROM SERVIDOREMAIL\n"
     "WHERE INDICE = 0",
     "SERVIDOREMAIL", "INDICE", "GEN_SERVIDOREMAIL", Chave::Servidor, nullptr, "IR",
     "INDICE SMTP PORTA EMAILENVIO SENHA NOMEENVIO AUTENTICACAO SSL ASSUNTO EMAILDESTINO MENSAGEM DATA ENVIADO "
     "USUARIO ANEXO",
     "",
     "",
     "SMTP EMAILDESTINO"},
    {&TDadosMatMed::MotivoCompra, "MotivoCompra", Banco::Estoque, nullptr,
     "SELECT * FROM MOTIVOCOMPRA\n"
     "ORDER BY INDICE\n"
     "ASC",
     "MOTIVOCOMPRA", "INDICE", "GEN_MOTIVOCOMPRA", Chave::Servidor, nullptr, "IMDR",
     "INDICE NOME",
     "",
     "",
     ""},
    {&TDadosMatMed::MotivoDevolucao, "MotivoDevolucao", Banco::Estoque, nullptr,
     "SELECT * FROM MOTIVODEVOLUCAO\n"
     "ORDER BY INDICE\n"
     "ASC",
     "MOTIVODEVOLUCAO", "INDICE", "GEN_MOTIVOCOMPRA", Chave::Servidor, nullptr, "IMDR",
     "INDICE NOME",
     "",
     "",
     ""},
    {&TDadosEmpresa::SMS, "SMS", Banco::Nenhum, nullptr,
     "SELECT * FROM SMS\n"
     "WHERE INDICE = 0",
     "SMS", "INDICE", "GEN_SMS", Chave::Servidor, nullptr, "IMR",
     "INDICE CNPJ TELEFONE MENSAGEM",
     "",
     "",
     "CNPJ TELEFONE"},
    {&TDadosMatMed::BrasIndice, "BrasIndice", Banco::Principal, nullptr,
     "SELECT MED_DESC, MED_CODI, MED_FLAG\n"
     "FROM Brasindice1",
     "BRASINDICE1", "MED_CODI", nullptr, Chave::Informada, nullptr, "IMDR",
     "MED_DESC MED_CODI MED_FLAG",
     "",
     "",
     "MED_CODI"},
    {&TDadosPacientes::Contatos, "Contatos", Banco::Contatos, nullptr,
     "SELECT * FROM CONTATOS\n"
     "WHERE ID_CONTATO = :ID",
     "CONTATOS", "ID_CONTATO", "GEN_CONTATOS_ID", Chave::Programa, nullptr, "IMDR",
     "ID_CONTATO ID_CATEGORIA TIPO_CONTATO TIPO_PESSOA DATA_CADASTRO EXIBICAO NOME PRIMEIRO_NOME NOME_MEIO SOBRENOME "
     "NOME_INVERTIDO",
     "",
     "",
     ""},
    {&TDadosPacientes::Contatos_Fone, "Contatos_Fone", Banco::Contatos, nullptr,
     "SELECT * FROM CONTATOS_FONE\n"
     "WHERE ID_CONTATO = :ID_CONTATO",
     "CONTATOS_FONE", "ID_CONTATOS_FONE", "GEN_CONTATOS_FONE_ID", Chave::Programa, nullptr, "IMDR",
     "ID_CONTATOS_FONE ID_CONTATO DESCRICAO_TELEFONE TELEFONE NUMERO INVERTIDO EXIBICAO_TELEFONE",
     "",
     "",
     ""},
    {&TDadosProntuario::Frases, "Frases", Banco::Principal, nullptr,
     "SELECT * from FRASESPROF\n"
     "WHERE PROFISSIONAL = :PROFISSIONAL OR PROFISSIONAL=0\n"
     "ORDER BY INDICE\n"
     "ASC",
     "FRASESPROF", "INDICE", "GEN_FRASESPROF", Chave::Servidor, nullptr, "IMDR",
     "INDICE PROFISSIONAL NOME FRASE USER1 USER2 DATA1 DATA2 PRINCIPAISSINAIS EXAMEFISICO DIAGNOSTICO CODIGO CID "
     "DATAUSER1 DATAUSER2 IP IP1 VERSAO VERSAO1 DEPTO",
     "",
     "",
     "PROFISSIONAL FRASE"},
    {&TDadosPacientes::Paciente, "Paciente", Banco::Principal, &TDadosInternacao::DataSource1,
     "select first 1 * from PACIENTE\n"
     "WHERE CODIGOPAC = (SELECT MAX(CODIGOPAC) FROM PACIENTE)\n"
     "ORDER BY CODIGOPAC\n"
     "DESC",
     "PACIENTE", "CODIGOPAC", "GEN_CODIGOPAC", Chave::Servidor, nullptr, "IMDR",
     "CODIGOPAC A_NOME APELIDO NOMEFONETICO SEXO NASC CIVIL COR ETNIA NACIONALIDADE NATURALIDADE ESCOLARIDADE PAI MAE "
     "CONJUGE SANGUE FATORRH IDENTIDADE RGORGAO RGUF DATAEXPEDICAO A_CPF CERTIDAONASC DNV SUS CARTAO ENDERECO NUMERO "
     "COMPLEMENTO BAIRRO CIDADE UF CEP TELEFONE CELULAR TELEFONE3 EMAIL CONVENIO CONVPLANO PLANO PRODUTO MATRICULA "
     "VALIDADE SEGURADO TRABALHO TRABALHO1 PREVIDENCIA CONSULTA A_MEDICOS OBSERVACAO OBSERVACAOMED ANAMNESE "
     "PREFERENCIA FR1 FR2 FR3 FR4 FR5 FR6 FR7 FR8 FR9 FR10 FR11 FR12 FR13 FR14 FR15 FR16 FR17 FR18 FR19 FR20 FR21 "
     "FR22 VACINA FQESCOLAR BOLSAFAMILIA LIBERADOTEMP IMH GAVETA GAVETA1 PRONTUARIO IMPRESSO CADASTRADOEM NIPTITULAR "
     "OML CORPO QUADRO ESPEC NUMBOL ANOBOL AP PARENTE SITUACAO INIFUS SIAPE MAT_FIN POSTO AREA MICROAREA SISPRENATAL "
     "VALORCAUCAO FORMAPAGAMENTO IMPORTA SENHA CODIGO A_CODIGO1 USER1 USER2 DATA1 DATA2 IP IP1 VERSAO VERSAO1 DATASINC ATIVO",
     "",
     "",
     "A_NOME SEXO NASC MAE IDENTIDADE ENDERECO CIDADE UF CONVENIO SEGURADO GAVETA GAVETA1 CODIGO A_CODIGO1"},
    {&TDadosAtendimento::GUICHE, "GUICHE", Banco::Principal, nullptr,
     "SELECT INDICE, NOME, GUICHE, APELIDO, NUMERO\n"
     "FROM  GUICHE\n"
     "ORDER BY GUICHE",
     "GUICHE", "INDICE", nullptr, Chave::Informada, nullptr, "MR",
     "INDICE GUICHE NOME APELIDO NUMERO",
     "",
     "",
     "INDICE"},
    {&TDadosAtendimento::ATENDIMENTOOBS, "ATENDIMENTOOBS", Banco::Principal, &TDadosAtendimento::xCPS1,
     "SELECT * FROM ATENDIMENTO_OBSERVACOES\n"
     "WHERE CODIGOCPS=:CODIGOCPS",
     "ATENDIMENTO_OBSERVACOES", "INDICE", "GEN_ATENDIMENTO_OBSERVACOES", Chave::Servidor, nullptr, "IMDR",
     "INDICE CODIGOCPS DATAUSER1 DATAUSER2 USER1 USER2 VERSAO VERSAO1 DESCRICAO",
     "",
     "",
     "CODIGOCPS"},
    {&TDadosInternacao::HorariosPresc, "HorariosPresc", Banco::Principal, nullptr,
     "SELECT * \n"
     "FROM HORARIOSPRESC",
     "HORARIOSPRESC", "INDICE", "GEN_HORARIOSPRESC", Chave::Servidor, nullptr, "IMDR",
     "INDICE TIPO POSOLOGIA HORA01 HORA02 HORA03 HORA04 HORA05 HORA06 HORA07 HORA08 HORA09 HORA10 HORA11 HORA12",
     "",
     "",
     "POSOLOGIA"},
    {&TDadosProntuario::Assinaturas, "Assinaturas", Banco::Principal, nullptr,
     "SELECT * \n"
     "FROM ASSINATURAS\n"
     "WHERE ID=0",
     "ASSINATURAS", "ID", "GEN_ASSINATURAS", Chave::Servidor, nullptr, "IMDR",
     "ID PRONTUARIO CPF PAGINA RELATORIO USER1 DATAUSER1 IP1 VERSAO1",
     "",
     "",
     "PRONTUARIO CPF PAGINA USER1 DATAUSER1 IP1 VERSAO1"},
    {&TDadosAgenda::Marcacao, "Marcacao", Banco::Principal, nullptr,
     "SELECT M.NUMERO, M.A_MEDICOS, CAST(M.DATA AS DATE) AS DATA, CAST(M.HORA AS TIME) AS HORA, M.SALA, M.EXTRA, "
     "M.ESTADO, M.CODIGOPAC, M.PACIENTE, M.TELEFONE, M.TELEFONEAUX, M.MATRICULADIGITADO, M.ACOMPANHANTE, M.COR, "
     "M.DESTAQUE, M.CONVENIO, M.PLANO, M.CODIGOAMB, M.CODIGOPROC, M.GRUPOSUS, M.OBSERVACAO, M.QUEIXA, "
     "M.CONTRASTE, M.ANESTESIA, M.DILATANDO, M.SOLCREMEB, M.AUTORIZADO, M.GUIACONV, M.UNIDADENEGOCIO, "
     "M.UNIDADENEGOCIO_SOLICITANTE, M.REVISAO, M.PRESENCIAL, M.DICOM, M.STATUS, M.TIPO, M.CONTATO, M.CONFIRMADO, "
     "M.MSGCONFIRMA, M.ZAP, M.SMS, M.ENTROUEM, M.HORA2, M.CHEGOUEM, M.FATURADOEM, M.DATAHORA, M.TRIAGEM, "
     "M.ORDEMTRIAGEM, M.IMPRESSOETIQUETA, M.CODIGOCPS, M.CODIGO, M.CADASTRADOEM, M.DATA2, M.USER2, M.DATAUSER1, "
     "M.DATAUSER2, M.IP, M.IP1, M.VERSAO, M.VERSAO1, M.USERMARCOU, M.DATAMARCOU, M.USERCONFIRMA, M.DATACONFIRMA, "
     "M.USERB1, M.USERB2, M.USERGERACAO, C.A_NOME, S.CODIGOSERV, S.A_NOME AS A_NOME1, "
     "P.MATRICULA AS PAC_MATRICULA, P.NASC AS PAC_NASC, P.CIDADE AS PAC_CIDADE, "
     // A free slot has no patient to count: looked up by a NULL patient the
     // count would walk the index entries of every free slot of the day.
     "CASE WHEN M.CODIGOPAC IS NULL THEN 0 ELSE "
     "(SELECT COUNT(*) FROM MARCACAO X WHERE X.CODIGOPAC = M.CODIGOPAC AND X.DATA = M.DATA) END AS PAC_NO_DIA, "
     "(SELECT FIRST 1 L.CODIGOCPS FROM CPS1 L WHERE L.MARCACAO = M.NUMERO) AS CPS_LIGADO, "
     "(SELECT NOME FROM UNIDADENEGOCIO U WHERE U.CODIGO = M.UNIDADENEGOCIO) AS UND_EXECUCAO, "
     "(SELECT NOME FROM UNIDADENEGOCIO U WHERE U.CODIGO = M.UNIDADENEGOCIO_SOLICITANTE) AS UND_PEDIU\n"
     "FROM MARCACAO M\n"
     "LEFT JOIN CONVENIO C ON (M.CONVENIO = C.CONVENIO)\n"
     "LEFT JOIN SERVICOS S ON (M.CODIGOPROC = S.CODIGOSERV) LEFT JOIN PACIENTE P ON (P.CODIGOPAC = M.CODIGOPAC)\n"
     "WHERE M.A_Medicos=0\n"
     "ORDER BY M.DATA, M.HORA\n"
     "ASC",
     "MARCACAO", "NUMERO", "GEN_MARCACAO", Chave::Servidor, "M", "IMDR",
     "NUMERO A_MEDICOS DATA HORA SALA EXTRA ESTADO CODIGOPAC PACIENTE TELEFONE TELEFONEAUX MATRICULADIGITADO "
     "ACOMPANHANTE COR DESTAQUE CONVENIO PLANO CODIGOAMB CODIGOPROC GRUPOSUS OBSERVACAO QUEIXA CONTRASTE ANESTESIA "
     "DILATANDO SOLCREMEB AUTORIZADO GUIACONV UNIDADENEGOCIO UNIDADENEGOCIO_SOLICITANTE REVISAO PRESENCIAL DICOM "
     "STATUS TIPO CONTATO CONFIRMADO MSGCONFIRMA ZAP SMS ENTROUEM HORA2 CHEGOUEM FATURADOEM DATAHORA TRIAGEM ORDEMTRIAGEM "
     "IMPRESSOETIQUETA CODIGOCPS CODIGO CADASTRADOEM DATA2 USER2 DATAUSER1 DATAUSER2 IP IP1 VERSAO VERSAO1 USERMARCOU "
     "DATAMARCOU USERCONFIRMA DATACONFIRMA USERB1 USERB2 USERGERACAO",
     "GUIACONV MSGCONFIRMA FATURADOEM",
     "",
     "DATA HORA CODIGO"},
    {&TDadosPacientes::CEPSUS, "CEPSUS", Banco::Cep, nullptr,
     "SELECT CEP_CODIGO, CEP_MUNICIPIO, CEP_UF FROM CEP_SUS\n"
     "WHERE CEP_CODIGO=:CEP",
     "CEP_SUS", "CEP_CODIGO", nullptr, Chave::Informada, nullptr, "IMDR",
     "CEP_CODIGO CEP_MUNICIPIO CEP_UF",
     "",
     "",
     "CEP_CODIGO CEP_MUNICIPIO"},
};
// clang-format on

// The fields each read query declares: name, kind and text size, "!" when
// required. Kinds: S text (with its size), P small integer, I integer,
// F float, T date-time, B blob. The schema's columns give the opened
// fields their types and sizes; the catalogue holds what the queries
// promise, and the required flags are set on the fields before the first
// opening.
struct DefCampos {
    // Must be the nome of an entry in consultas, because criaDataSets calls addField straight on
    // the query it finds under this name.
    const char* consulta;
    // Items are separated by spaces, and as in colunas a literal that continues must end in one.
    // An item puts a colon between name and kind, for instance A_NOME:S40! or LOGOMARCA:B;
    // CamposDeclaradosConsulta takes it apart.
    const char* campos;
};

// Queries without an entry here, such as Pesquisa and Paciente2, get no required fields from the
// catalogue and an empty answer from CamposDeclaradosConsulta. The order of entries is free,
// because they are matched by name, but position i pairs with position i of obrigatoriosConsultas.
const DefCampos camposConsultas[] = {
    {"Cid10",
     "CID10:S4! OPC:S1 CAT:S1 SUBCAT:S1 DESCR:S50 RESTRSEXO:S1 OBSERVACAO:S60"},
    {"Servicos",
     "A_CODAMB:S8! A_CODINSS:S10 A_NOME:S200! A_RESUMO:S30! A_TIPO:S1 A_SEXO:S1 A_MINIMO:P A_MAXIMO:P "
     "A_VEZES:P A_AUXILIO:P A_DIARIA:P CODIGO:S3 INCIDENCIA:P A_FILME:F TABELA:P! CH:F CO:F TOTAL:F "
     "A_PORTE:F CODIGOSERV:I! DHE:S1 AUTORIZACAO:S1 PACOTE:S1 A_CODIGO:P DATA1:T DATA2:T SADT:F "
     "PERMANENCIA:P ATOS:P ANEST:S1 PACOTE1:S1 ORDEM:P CHPROF:F ATIVO:S1 ESPECIALIDADE:S2 SP:F GRUPO:S1 "
     "CHB:S3"},
    {"Convenio",
     "CONVENIO:I! A_NOME:S40! TABHON:P TABTAXA:P TABCBHPM:I MOETABRX:I LIBERADO:S1 CODEMERG:S12 "
     "AMBULATORIO:S1 EMERGENCIA:S1 MENSAGEM:S250 REVISAO:P CONSULTA:F CONSULTA1:F MOETABHON:P MOETABTAXA:P "
     "FORMULA:P FORMULA1:P TRAVAEM:T TRAVAEM1:T TRAVAEM2:T CODMED:S10 CODMAT:S10 HTML1:S80 ADCAMB:S1 "
     "CODCRED:S15 FILME:F ENDERECO:S60 BAIRRO:S UF:S4 CIDADE:S CNPJ:S18 IE:S PC_ENDERECO:S1 "
     "PC_MATRICULA:S1 PC_IDENTIDADE:S1 PC_NASC:S1 PC_TRABALHO:S1 PC_NATURALIDADE:S1 PC_PAI:S1 PC_MAE:S1 "
     "PC_SEXO:S1 PC_A_CPF:S1 PC_CEP:S1 PC_BAIRRO:S1 PC_CIDADE:S1 PC_TELEFONE:S1 PC_CELULAR:S1 PC_CIVIL:S1 "
     "PC_COR:S1 PC_TRABALHO1:S1 ESPECIALIDADE:S1 MOETABEXAME:P PACOTE:S1 TRAVAIMP:S1 TRAVAESP:S1 "
     "CODESP:S10 IRRF:S1 NOTAFISCAL:S1 ABRAMGE:S5 CONTATO:S40 EMPRESA:P KCA_CID:S1 SIMPROX:S1 SIMPRO:F "
     "FROMCONVENIO:P NORMAL1:T NORMAL2:T SABADO1:T SABADO2:T MENSAGEM1:S50 MENSAGEM11:S50 MENSAGEM2:S50 "
     "KCA_DATAFAT:S1 KCA_HORA:S1 KCMATRICULA:S1 KCA_VALIDADE:S1 KCA_GUIA:S1 KCA_ULTPAGTO:S1 KCDATASAIDA:S1 "
     "KCHORASAIDA:S1 KCSOLTIPO:S1 KCSOLCREMEB:S1 KCSOLDATA:S1 KCSOLCNPJ:S1 KCPRINCIPAL:S1 "
     "KCESPECIALIDADE:S1 PARTICULAR:S1 MEDICINET:S1 ENVIAFAX:S1 FAX:S11 MOSTRAGUIA:S1 MOSTRAVALIDADE:S1 "
     "MOSTRAULTPAGTO:S1 MOSTRAPLANO:S1 MOSTRAPRODUTO:S1 MOSTRAMEDSOL:S1 KCA_PRODUTO:S1 FILMETOM:F "
     "KC_PLANO:S1 ETIQUETA:S1 CODORTPROT:S10 CODCONTR:S10 IMPOSTONAFONTE:F LIMITERECEBFATURA:S40 CEP:S8 "
     "CONTABIL:S8 KCANS:S1 IMPCODIGOUNIMED:S1 TABMED:S2 TABMAT:S2 HORAAUTO:T DIARIAAPT:S8 DIARIAENF2:S8 "
     "DIARIAENF:S8 DIARIAUTI:S8 ASSISTAPT:S8 ASSISTENF2:S8 ASSISTENF:S8 ASSISTUTI:S8 KCTPDOENCA:S1 "
     "KCINDACIDENTE:S1 KCTEMPDOENCA:S1 KCUNTEMPDOENCA:S1 KCTPATENDTISS:S1 ABRAMGE1:S6 ANS:S6 LOGOMARCA:B "
     "HTML:S50 MEDICOPADRAO:I MOETABFISIO:I PAGTGENERICO:S1 CODESPECIALIDADE:S1 IMPCODTISS:S1 HTMLAUT:S50 "
     "TIPOENVIO:I TAMANHOMAT:I CBONOVO:S1 H_ISS:F H_IRRF:F H_COFINS:F H_PIS:F H_CLS:F ORTPROT:F "
     "RAZAOSOCIAL:S40 TAXAEMEG:S8 HORAAUTOEMEG:I TABTAXA_VENC:T TABTAXA1:P TABELAMISTA:S1 "
     "NAODUPLICAGUIA:S1 EXIBIRCODTUSS:S1 TABPROCTISS:S2 SOMA_GUIA:I BRASINDICE:F INDICEPF:F PACOTEEMG:S1 "
     "PADRAOCONSULTA:S8 MOEDATABTOM:P KCAUTORIZA:S1 PASTAXML:S100 MOEDACORX:I CODIGOREVISAO:S10 "
     "SOMENTEPF:F VERSAO_SCHEMA:S10 PAG_SOMENTE_PF:F KCPORIGEM:S1 CALCULOVIA:S1 TELEFONE1:S11 REMESSA:I "
     "PACOTEINT:S1 USUARIOPRESTADOR:S30 SENHAPRESTADOR:S30 HTMLCANCELA:S100 HTMLRECURSOGLOSA:S100 "
     "VERSAOXML:S5 CODCRED1:S15 INTERNAMENTO:S1"},
    {"Usuarios",
     "CODIGO:I! A_NOME:S100 EMAIL:S50 DEPTO:P SEXO:S1 MEDICO:I APELIDO:S50"},
    {"Depto",
     "DEPTO:P! NOME:S30 DEPTOFIN:I"},
    {"TabelaHon",
     "NUMERO:P! DESCRICAO:S40! MOEDA:P TIPO:S1 A_NOME:S40! OBSERVACAO:B FILME:F A_CODMOE:P! PADRAOTAB:S1 "
     "PERMIT_INS_PROC:S1 PADRAO:S1"},
    {"PesquisaMed",
     "A_NOMEGRUPO:S40 A_MEDICOS:I! A_NOME:S40! A_GRUPOM:I! DOMINGO2:P SEGUNDA2:P TERCA2:P QUARTA2:P "
     "QUINTA2:P SEXTA2:P SABADO2:P TELEFONE1:S11 AMB:S1 EME:S1 INTER:S1 DOMINGO2T:P SEGUNDA2T:P TERCA2T:P "
     "QUARTA2T:P QUINTA2T:P SEXTA2T:P SABADO2T:P AMB1:S1 EME1:S1 INTER1:S1 TELEFONE11:S11 A_NOMEGRUPO1:S40 "
     "FATURISTA:S1 TOTAL:S1 A_CREMEB:S15 ANAMNESE:B ESPECIAL:S4 A_CPF:S11 PODEVERAGENDAS:S1 "
     "TODASEVOLUCOES:S1 OBSERVACAO:S500 ONCOLOGIA:S1 ODONTOLOGIA:S1 NUTRICAO:S1 ENDOCRINO:S1 "
     "MOSTRAANAMNESE:S1 OFTALMO:S1 OBSTETRA:S1 MEDEMERGENCIA:S1 BRANCO:S1 EXIBEEXAME:S1 EXIBERECEITA:S1 "
     "GINECOLOGIA:S1 FISIOTERAPIA:S1"},
    {"Pacotes1",
     "PACOTE:I! NOME:S60! GRUPO:S15 ANTIBIOTICO:S1"},
    {"Pacotes2",
     "INDICE:F! PACOTE:I! CODIGO:I! QUANTIDADE:P COBRAR:S1 A_MEDICOS:I DISPENSAR:S1 NOME:S50"},
    {"Pacotes3",
     "INDICE:F! PACOTE:I! QUANTIDADE:P CODIGOAMB:S8! CONVENIO:I! CODIGOSERV:I! COBRAR:S1 GRUPOSUS:S2 "
     "GRAUPARTICIPACAO:S2 UNIDADENEGOCIO:I MATERIAL:I"},
    {"EspMed",
     "INDICE:F! A_MEDICOS:I! ESPECIALIDADE:S2! NOME:S60! CODESP:S4"},
    {"HoraServer",
     "DATAATUAL:T"},
    {"Municipio",
     "UFCOD:S2 UFSIGLA:S2 MUNNOMEX:S50 DDD:S3"},
    {"Consulta",
     "INTER3NO:F! CODIGOINT:F! TRATAMENTO:I! A_DATA:T! CODIGOMM:I! QUANTIDADE:P TOTAL:F"},
    {"Pacotes4",
     "INDICE:F! CODIGOAMB:S8! PACOTE:I! QUANTIDADE:P COBRAR:S1"},
    {"TipoAtend",
     "TIPO:I! DESCRICAO:S"},
    {"MoedasTab",
     "A_CODMOE:P! MOEDAS:P A_NOME:S40! A_SIMBOLO:S10 A_INICIO:T A_FIM:T A_VALOR:F"},
    {"Pacotes5",
     "A_CODAMB:S8 QUANTIDADE:P COBRAR:S1"},
    {"IBQuery1",
     "NUMERO:P! DESCRICAO:S40! MOEDA:P TIPO:S1 A_NOME:S40! OBSERVACAO:B FILME:F A_CODMOE:P! PADRAO:S1"},
    {"MedSolicitante",
     "CREMEB:I! ESPECIALIDADE:S50 ESTADO:S15 INDICE:I! NOME:S50 TIPO:S15 UF:S4"},
    {"CPSPesquisa",
     "CODIGOCPS:F! CELULAR:S11 FATURA:F CONVENIO:I!"},
    {"ConvPlano",
     "AMBULATORIO:F EMERGENCIA:F CODIGO:I! CONVENIO:I! DESCRICAO:S30! ACOMODACAO:S30 OBSERVACAO:S200 "
     "DATA2:T DESCONTO:F PERCENTUALPLANO:F CODPLANO:S8 SUSPENSO:S1"},
    {"Parametros",
     "INDICE:I! PARAMETRO:S DESCRICAO:S40 SISTEMA:S VALOR:S40"},
    {"CPSTOTAL",
     "VALORTOTAL:F TOTALMATMED:F LIQUIDO:F"},
    {"DefProf4",
     "A_MEDICOS:I! INDICE:F! CONVENIO:I! AMB:S1 EME:S1 INTER:S1 EMPRESA:I ENVIADOPARA:S40 DESCONTO:S1"},
    {"IBQuery2",
     "TIPO:I! DESCRICAO:S"},
    {"UnidadeNegocio",
     "CODIGO:I! NOME:S40! DATASINC:T CCUSTO:I CCUSTOFIN:I CCUSTOCONTABIL:I AMBULATORIO:S1 EMERGENCIA:S1 "
     "UTI:S1 CLINICO:S1 CIRURGICO:S1 MATMED:S1 DIARIAS:S1 ATIVO:S1 UND_CIDADE:S80 UND_BAIRRO:S80 "
     "UND_LOGRADOURO:S120 UND_NUMERO_COMPL:S40 UND_TELEFONE:S11"},
    {"PesquisaMed2",
     "A_NOMEGRUPO:S40 A_MEDICOS:I! A_NOME:S40! A_GRUPOM:I! DOMINGO2:P SEGUNDA2:P TERCA2:P QUARTA2:P "
     "QUINTA2:P SEXTA2:P SABADO2:P TELEFONE1:S11 AMB:S1 EME:S1 INTER:S1 OBSERVACAO:S200 A_CPF:S11 SUS:S15 "
     "DOMINGO2T:P SEGUNDA2T:P TERCA2T:P QUARTA2T:P QUINTA2T:P SEXTA2T:P SABADO2T:P A_CREMEB:S6 UFCREMEB:S4 "
     "ESPECIAL:S4"},
    {"ProdutoCMU",
     "CUSTO1:F"},
    {"Estoque",
     "A_NOME:S40 ESTOQUE:P! ATIVO:S1 DATASINC:T COMPRA:S1 PACIENTE:S1 USER1:I DATAUSER1:T USER2:I "
     "DATAUSER2:T COR:S10 CCUSTO:I FORNECEDOR:I TIPOSAIDA:S1 SALDONEGATIVO:S1 DATASALDONEGATIVO:T "
     "TRAVACODBARRA:S1 CASADECIMAL:P CENTROCUSTOFIN:I ALERTADIFERENCA:S1 OPME:S1 RASTREABILIDADE:S1 "
     "EXTERNO:S1 RASTROMANUAL:S1"},
    {"Grupo1",
     "A_GRUPO:I! A_NOME:S40!"},
    {"DefProf4Tab",
     "AMB:S1 EME:S1 INTER:S1 TABELA:I"},
    {"SP_TUSSCODNOME",
     "CODAMBTUSS:S8 DESCRICAO:S500"},
    {"Triagem",
     "INDICE:I! DESCRICAO:S40! ORDEMCHAMADA:I OBS:B COR:S10"},
    {"Maquineta",
     "CONVENIO:I! MAQUINA:S10"},
    {"ServicosConvenio",
     "CODIGOSERV:I A_NOME:S70 LAB:S10 APELIDO:S40 GRUPO:S1 A_CODAMB:S8 CO:F CH:F A_FILME:F SP:F CHB:S3 "
     "TABELA:P ATIVO:S1 A_PORTE:F A_AUXILIO:P AUTORIZACAO:S1 GRUPOSUS:S2 MOEDAAMB:I MOEDAEME:I MOEDAINT:I "
     "CBHPM:S1 A_VEZES:P CODESP:S4"},
    {"OrigemPac",
     "INDICE:I! DESCRICAO:S40!"},
    {"Clinicas",
     "INDICE:I! CNPJ:S14! NOME:S70 CNES:S10"},
    {"TISS16",
     "CODIGO:S2 DESCRICAO:S SEQUENCIA:I! VERSAO:S"},
};

// A data source to create over a dataset that is already in porNome. The dataset is given by name
// and not by member, so one kind of entry covers read queries and editable datasets alike.
struct Fonte {
    // Should occur once in fontes, since each entry creates a source and stores it here, over
    // whatever was there. The mestre fields of consultas and edicoes refer to these same members.
    db::DataSource* TAreasDados::*membro;
    // May repeat: xEspecialidade and xxEspecialidade both stand over Especialidade, and xInter2
    // and DataSource1 both over Inter2, so the two sources of a pair share one current row.
    const char* dataset;
    // Copied to the autoEdit of the source. It is false only for xPrograma; the sources over read
    // queries carry true like the others.
    bool autoEdit;
};

// A source named as mestre in the tables above must appear here, or the linking step in
// criaDataSets would use a member that this loop has not set. Dataset names are matched exactly,
// letter case included.
const Fonte fontes[] = {
    {&TDadosEmpresa::xEmpresas, "Empresas", true},
    {&TDadosUsuarios::xVendedor, "Vendedor", true},
    {&TDadosUsuarios::xPrograma, "Programa", false},
    {&TDadosUsuarios::xAcesso, "Acesso", true},
    {&TDadosProfissionais::xGrupoMed, "GrupoMed", true},
    {&TDadosProfissionais::xMedicos, "Medicos", true},
    {&TDadosProfissionais::xEspecialidade, "Especialidade", true},
    {&TDadosProfissionais::xxEspecialidade, "Especialidade", true},
    {&TDadosProntuario::xCid10, "Cid10", true},
    {&TDadosEmpresa::xFeriados, "Feriados", true},
    {&TDadosMatMed::xMMPreco, "MMPreco", true},
    {&TDadosMatMed::xMatMed, "MatMed", true},
    {&TDadosPacientes::xPesquisa, "Pesquisa", true},
    {&TDadosTabelas::xServicos, "Servicos", true},
    {&TDadosTabelas::xPrecos, "Precos", true},
    {&TDadosTabelas::xTabSus, "TabSus", true},
    {&TDadosConvenios::xConvenio, "Convenio", true},
    {&TDadosUsuarios::xUsuario, "Usuarios", true},
    {&TDadosEmpresa::xDepto, "Depto", true},
    {&TDadosTabelas::xTabelaHon, "TabelaHon", true},
    {&TDadosTabelas::xMoedasTab2, "MoedasTab2", true},
    {&TDadosInternacao::xInter2, "Inter2", true},
    {&TDadosInternacao::DataSource1, "Inter2", true},
    {&TDadosInternacao::xInter3, "Inter3", true},
    {&TDadosInternacao::xInter32, "Inter32", true},
    {&TDadosProntuario::xCPS5, "CPS5", true},
    {&TDadosInternacao::xAlas, "Alas", true},
    {&TDadosInternacao::xLeitos, "Leitos", true},
    {&TDadosInternacao::xInter4, "Inter4", true},
    {&TDadosInternacao::xTratamento, "Tratamento", true},
    {&TDadosProfissionais::xPesquisaMed, "PesquisaMed", true},
    {&TDadosTabelas::xPacotes1, "Pacotes1", true},
    {&TDadosAtendimento::xCPSOBS, "CPSOBS", true},
    {&TDadosAgenda::xSalas, "Salas", true},
    {&TDadosTabelas::xMoedas, "Moedas", true},
    {&TDadosTabelas::xPrecoM, "PrecoM", true},
    {&TDadosConta::xCPS7, "CPS7", true},
    {&TDadosProfissionais::xEspMed, "EspMed", true},
    {&TDadosEmpresa::xCCusto, "Custo", true},
    {&TDadosAgenda::xMarcaCir, "MarcaCir", true},
    {&TDadosPacientes::xMunicipio, "Municipio", true},
    {&TDadosAtendimento::xTipoAtend, "TipoAtend", true},
    {&TDadosTabelas::xApelidoCodAMB, "ApelidoCodAMB", true},
    {&TDadosAtendimento::xCPS1, "CPS1", true},
    {&TDadosConta::xCPS2, "CPS2", true},
    {&TDadosConta::xCPS3, "CPS3", true},
    {&TDadosAtendimento::xCPSControle, "CPSControle", true},
    {&TDadosAtendimento::xCPSAutSol, "CPSAutSol", true},
    {&TDadosAtendimento::xlCPS1, "LCPS1", true},
    {&TDadosAtendimento::xlCPS2, "LCPS2", true},
    {&TDadosConta::xExamPaciente, "ExamPaciente", true},
    {&TDadosConta::xCPS6, "CPS6", true},
    {&TDadosAtendimento::xCPSPesquisa, "CPSPesquisa", true},
    {&TDadosInternacao::xCPSNUT, "CPSNUT", true},
    {&TDadosInternacao::xDieta, "Dieta", true},
    {&TDadosConvenios::xConvPlano, "ConvPlano", true},
    {&TDadosMatMed::xFornec, "Fornec", true},
    {&TDadosProntuario::xCPSProntuario, "CPSProntuario", true},
    {&TDadosEmpresa::xUnidadeNegocio, "UnidadeNegocio", true},
    {&TDadosProfissionais::xMedSolicitante, "MedSolicitante", true},
    {&TDadosMatMed::xEstoque, "Estoque", true},
    {&TDadosMatMed::xGrupo1, "Grupo1", true},
    {&TDadosMatMed::xMotivoCompra, "MotivoCompra", true},
    {&TDadosMatMed::xMotivoDevolucao, "MotivoDevolucao", true},
    {&TDadosEmpresa::xSMS, "SMS", true},
    {&TDadosConta::xMaquineta, "Maquineta", true},
    {&TDadosPacientes::xOrigemPac, "OrigemPac", true},
    {&TDadosEmpresa::xClinicas, "Clinicas", true},
    {&TDadosProntuario::xFrases, "Frases", true},
    {&TDadosPacientes::xPaciente, "Paciente", true},
    {&TDadosAtendimento::xGUICHE, "GUICHE", true},
    {&TDadosInternacao::xHorariosPresc, "HorariosPresc", true},
    {&TDadosAgenda::xMarcacao, "Marcacao", true},
    {&TDadosPacientes::xCEPSUS, "CEPSUS", true},
};

QStringList linhas(const char* texto)
{
    const QString t = QString::fromUtf8(texto);
    // Splitting an empty string would give a list with one empty line. The scratch queries need a
    // list with none, so that their text starts out with no line at all.
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

// Cuts a space-separated list of names into its items. Skipping empty parts makes an empty text
// give an empty list and lets a doubled or trailing space pass without producing a nameless
// column.
QStringList palavras(const char* texto)
{
    return QString::fromLatin1(texto).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The refresh reads the row again by the key's current value. A dataset that
// joins other tables reads it through its own select (so the joined columns
// come back too), cut before its condition and order lines.
QStringList releitura(const QStringList& select, const DefEdicao& e)
{
    // The entry must have a key at this point. definicoesProntas tests for it before it calls
    // montaComandos, through which this function is reached.
    const QString chave = QLatin1String(e.chave);
    // For Alas this gives SELECT * FROM ALAS and WHERE A_ALA = :A_ALA. The plain form is also used
    // where the opening select names its columns one by one, as CPS7 does, because without an
    // alias there is no join whose columns could be missed.
    if (!e.apelido)
        return {QStringLiteral("SELECT * FROM %1").arg(QLatin1String(e.tabela)), QStringLiteral("WHERE %1 = :%1").arg(chave)};
    QStringList r;
    for (const QString& l : select) {
        // The trimmed, upper-case copy serves the test alone, so that an indented or lower-case
        // condition line is recognised too.
        const QString t = l.trimmed().toUpper();
        // Looks at the start of the line alone. The WHERE inside the subselects of Marcacao, CPS3
        // and Inter32 sits in the middle of a long line and is passed over; a subselect broken so
        // that its WHERE opens a line would cut the statement there.
        if (t.startsWith(QLatin1String("WHERE")) || t.startsWith(QLatin1String("ORDER BY"))) break;
        // The line goes in as it was written and not in its upper-case form, so text between
        // quotes in the select keeps its letters.
        r << l;
    }
    // Qualifying the key keeps it unambiguous when a joined table has a column of the same name.
    // For Inter2 the line reads WHERE Inter2.INTER2NO = :INTER2NO, with no OLD_ prefix, because
    // after a post the row is found under its new key.
    r << QStringLiteral("WHERE %1.%2 = :%2").arg(QLatin1String(e.apelido), chave);
    return r;
}

// Insert lists the columns of its own table, modify sets each of them and
// finds the row by the key's old value, delete finds it the same way. A key
// the server gives comes back through the insert's RETURNING.
struct Comandos {
    // Each statement is a list of lines, and an empty list means that the dataset does not have
    // that statement. definicoesProntas has them built once, and criaDataSets assigns them to the
    // datasets of each module.
    QStringList insert, modify, remove, refresh;
};

// Builds the statements from the names in the definition, without asking the database for its
// columns; the entry must have a key. For CPS5, with the columns SEQUENCIA, CODIGOCPS and CID10,
// the insert reads INSERT INTO CPS5 (SEQUENCIA, CODIGOCPS, CID10), then VALUES (:SEQUENCIA,
// :CODIGOCPS, :CID10), then RETURNING SEQUENCIA. Parameters carry the column names, which ties
// each of them to the field of the same name.
Comandos montaComandos(const QStringList& select, const DefEdicao& e)
{
    Comandos r;
    const QString tabela = QLatin1String(e.tabela);
    const QString chave = QLatin1String(e.chave);
    const QString comandos = QLatin1String(e.comandos);
    // An empty text gives an empty list here, so contains answers false and the column goes into
    // both statements.
    const QStringList naoInclui = palavras(e.naoInclui);
    const QStringList naoAltera = palavras(e.naoAltera);
    // inclui and valores grow in step, so that position n in the column list and position n in the
    // VALUES list speak of the same column. altera is filled independently of both.
    QStringList inclui, valores, altera;
    // The key takes part like any other column: it is inserted under its own parameter, and the
    // update sets it too. That is what lets a post change a key that people type, such as the NOME
    // of Especialidade.
    for (const QString& c : palavras(e.colunas)) {
        // For Alas this skips TIPO, so the insert names five columns while the update sets all
        // six.
        if (!naoInclui.contains(c)) {
            inclui << c;
            valores << QLatin1Char(':') + c;
        }
        // Tested apart from the insert's list: in Inter3 the update leaves out CUSTO and sets
        // RSGLOSA, while the insert does the opposite.
        if (!naoAltera.contains(c)) altera << QStringLiteral("%1 = :%1").arg(c);
    }
    // The row is looked for by the key it had when it was read, because the SET may be writing a
    // new one. Renaming an Especialidade from A to B runs SET NOME = :NOME with B and WHERE NOME =
    // :OLD_NOME with A; with B in both places the row would not be found.
    const QString porChaveAntiga = QStringLiteral("WHERE %1 = :OLD_%1").arg(chave);
    if (comandos.contains(QLatin1Char('I'))) {
        r.insert = QStringList{QStringLiteral("INSERT INTO %1 (%2)").arg(tabela, inclui.join(QLatin1String(", "))),
                               QStringLiteral("VALUES (%1)").arg(valores.join(QLatin1String(", ")))};
        // Without this line the row in memory would keep an empty key after the insert, and the
        // refresh, the next modify and the delete, which search by key, would not find it.
        // Chave::Programa needs no such line, because its key is drawn before the insert runs.
        if (e.origemChave == Chave::Servidor) r.insert << QStringLiteral("RETURNING %1").arg(chave);
    }
    if (comandos.contains(QLatin1Char('M')))
        r.modify = QStringList{QStringLiteral("UPDATE %1 SET %2").arg(tabela, altera.join(QLatin1String(", "))), porChaveAntiga};
    // ServidorEmail, SMS and GUICHE have no D among their letters, so this list stays empty for
    // them.
    if (comandos.contains(QLatin1Char('D'))) r.remove = QStringList{QStringLiteral("DELETE FROM %1").arg(tabela), porChaveAntiga};
    // Built from the select of the catalogue and not from the text a dataset holds later, so a
    // condition line that callers rewrite at run time does not find its way into the refresh.
    if (comandos.contains(QLatin1Char('R'))) r.refresh = releitura(select, e);
    return r;
}

// The texts the definitions above give a module: the same for every module
// the process makes, so worked out by the first (a test program makes one
// per case, and building them cost more than the rest of the module).
struct EdicaoPronta {
    // The opening select as split by linhas. Its line numbers are the ones that insertedRowLine
    // and the callers who replace lines refer to.
    QStringList sql;
    // Stays with four empty lists when the entry has no key.
    Comandos comandos;
    // Field names in the order of the definition, which is also the order in which criaDataSets
    // creates those fields.
    QStringList obrigatorios;
};

// Three vectors parallel to the static tables. They hold one element per entry, empty ones
// included, because criaDataSets reads them with the same index as the table.
struct DefinicoesProntas {
    std::vector<QStringList> consultas;              // by consultas[]
    std::vector<QStringList> obrigatoriosConsultas;  // by camposConsultas[]
    std::vector<EdicaoPronta> edicoes;               // by edicoes[]
};

// Gives the prepared texts and builds them at the first call. The result is constant and stays
// valid until the process ends. QStringList shares its data until one copy is changed, so
// assigning these lists to the datasets of many modules costs little.
const DefinicoesProntas& definicoesProntas()
{
    // A function-local static is initialised once, even when two threads arrive together; the
    // later one waits. The lambda lets the object be filled step by step and still be const
    // afterwards.
    static const DefinicoesProntas prontas = [] {
        DefinicoesProntas p;
        // A scratch query contributes an empty list, which keeps the positions aligned with
        // consultas.
        for (const DefConsulta& c : consultas) p.consultas.push_back(linhas(c.texto));
        // Goes through CamposDeclaradosConsulta by name instead of reading c.campos here, so the
        // format of the items is understood in one place.
        for (const DefCampos& c : camposConsultas) {
            QStringList obrigatorios;
            // Kind and size are parsed as well but not kept; building a module needs just the
            // names marked as required.
            for (const CampoDeclarado& f : CamposDeclaradosConsulta(QLatin1String(c.consulta)))
                if (f.obrigatorio) obrigatorios << f.nome;
            // Pushed even when no field is required, as for HoraServer, since criaDataSets finds
            // the list by the position in camposConsultas.
            p.obrigatoriosConsultas.push_back(obrigatorios);
        }
        for (const DefEdicao& e : edicoes) {
            EdicaoPronta d;
            // The split comes before montaComandos, which takes the lines to build the refresh.
            d.sql = linhas(e.texto);
            // TabSus has no key. Nothing would identify the row to modify, delete or read again,
            // so it stays a dataset with a select alone.
            if (e.chave) d.comandos = montaComandos(d.sql, e);
            // Plain names, since the definition lists only the required fields; there is no
            // exclamation mark to look for as in camposConsultas.
            d.obrigatorios = palavras(e.obrigatorios);
            // Moved and not copied, because d ends here and holds several string lists.
            p.edicoes.push_back(std::move(d));
        }
        return p;
    }();
    return prontas;
}

}  // namespace

// Builds the module's datasets from the tables above and stores them in areas. The order counts:
// queries and editable datasets first, both entered in porNome; then the sources, which look up
// their dataset there; then the masters, which need the sources; and last the handlers, which need
// the datasets. The steps written here open no dataset.
void TDados::criaDataSets()
{
    // May be null, and the uses of s below allow for that. The datasets are then still created,
    // but without a connection, except those on the contacts database.
    TSGBD* s = SGBD();
    // The contacts database has its own connection; the patient save rule
    // points it at the telephony system's file named by the configuration.
    db::Database* contatos = areas->Leucotron = new db::Database(this);
    contatos->setUserName(QStringLiteral("SYSDBA"));
    // filePath joins folder and name without looking at the disk, so the file need not exist at
    // this point. When there is no connection module, the current folder is used instead of its
    // folder.
    contatos->setDatabaseName(QDir(s ? s->pasta() : QDir::currentPath()).filePath(QStringLiteral("contatos.fdb")));
    // The contacts have a transaction of their own, so the commits on TransFatura in the handlers
    // below do not cover changes made to them.
    db::Transaction* transContatos = areas->TransLeucotron = new db::Transaction(contatos, this);

    // A database the configuration discarded leaves its datasets without one.
    const auto conexao = [&](Banco b) -> std::pair<db::Database*, db::Transaction*> {
        // Answered before the test of s, because this connection was created just above and does
        // not depend on the connection module.
        if (b == Banco::Contatos) return {contatos, transContatos};
        // Two null pointers are an accepted answer: the dataset is still built and receives its
        // texts, fields and handlers, and the rest of the module finds an object in the member.
        if (!s || b == Banco::Nenhum) return {nullptr, nullptr};
        // Each case returns a database with the transaction that belongs to it. The two must stay
        // matched, or the dataset's changes would fall outside the commits meant for that
        // database.
        switch (b) {
        // TransFatura is the transaction the handlers in this file commit, so it is the posts on
        // Principal datasets that they make permanent.
        case Banco::Principal: return {s->Fatura, s->TransFatura};
        // Serves the Estoque entries, among them Custo, Fornec and the scratch query
        // PesquisaGeral4. A commit on TransFatura does not reach their changes.
        case Banco::Estoque: return {s->Almoxa, s->TransAlmoxa};
        // This case and the next two serve one scratch query each: PesquisaPatrim,
        // PesquisaGeralFin and PesquisaGeralContabil.
        case Banco::Patrimonio: return {s->Patrim, s->TransPatrim};
        case Banco::Financeiro: return {s->Financeiro, s->TransFinanceiro};
        case Banco::Contabil: return {s->Contabil, s->TransContabil};
        // CEPSUS is the one entry that uses this pair.
        case Banco::Cep: return {s->CEP, s->TransCEP};
        // Reached by none of the present values, since Contatos and Nenhum have returned already.
        // A value added to Banco without a case of its own would end here and leave its datasets
        // without a connection.
        default: return {nullptr, nullptr};
        }
    };

    // The pointers to members in the tables need an object on their left, as in a.*c.membro; this
    // reference supplies it.
    TAreasDados& a = *areas;
    // From here on the static tables and these vectors are read side by side, by the same index.
    const DefinicoesProntas& prontas = definicoesProntas();
    // Maps object names to datasets for the steps below and is gone at the end of the function. It
    // holds db::Query pointers, and an editable dataset fits as well because db::DataSet derives
    // from db::Query.
    QHash<QString, db::Query*> porNome;
    // Counted by index instead of a range loop, because entry i needs prontas.consultas[i] beside
    // it.
    for (size_t i = 0; i < std::size(consultas); ++i) {
        const DefConsulta& c = consultas[i];
        // Either pointer may be null when the database is not in use. The query is constructed all
        // the same, so the member in areas still gets an object.
        const auto [banco, transacao] = conexao(c.banco);
        auto* q = new db::Query(banco, transacao, this);
        // Set before the insert into porNome below, which takes its key from objectName.
        q->setObjectName(QLatin1String(c.nome));
        q->setSql(prontas.consultas[i]);
        // The member is unset until this line has run for its entry, so nothing that reads areas
        // may run before the loops are through.
        a.*c.membro = q;
        porNome.insert(q->objectName(), q);
    }
    // Runs after the whole of consultas has been built, so the entries of the two tables may stand
    // in different orders.
    for (size_t i = 0; i < std::size(camposConsultas); ++i) {
        db::Query* q = porNome.value(QLatin1String(camposConsultas[i].consulta));
        // Creates the field before the query has seen its columns, so that the flag is already
        // there when it opens. For Cid10 this makes one field, CID10, although seven are declared.
        for (const QString& f : prontas.obrigatoriosConsultas[i]) q->addField(f)->required = true;
    }
    // Does for editable datasets what the first loop does for queries, and adds the key, the
    // statements, the generator and the required fields. They enter the same porNome, so the
    // sources below need not know which kind they stand over.
    for (size_t i = 0; i < std::size(edicoes); ++i) {
        const DefEdicao& e = edicoes[i];
        const EdicaoPronta& pronta = prontas.edicoes[i];
        const auto [banco, transacao] = conexao(e.banco);
        auto* ds = new db::DataSet(banco, transacao, this);
        ds->setObjectName(QLatin1String(e.nome));
        ds->setSql(pronta.sql);
        // Without a key pronta.comandos holds four empty lists and there is no column to name, so
        // the five assignments are skipped together.
        if (e.chave) {
            // The same column that the statements use in their WHERE. The two have to agree, and
            // both come from e.chave so that they do.
            ds->keyFields = QLatin1String(e.chave);
            // insertSql and its three companions give access to the dataset's own list. Changing a
            // line there later alters this dataset and not the shared constant, because the
            // assignment made a separate QStringList.
            ds->insertSql() = pronta.comandos.insert;
            ds->modifySql() = pronta.comandos.modify;
            ds->deleteSql() = pronta.comandos.remove;
            // For a joined dataset this text has the joins but neither the master condition nor
            // the order, so it reads one row by its key whatever the opening select is restricted
            // to at that moment.
            ds->refreshSql() = pronta.comandos.refresh;
        }
        // Tested apart from the key, yet it relies on one, since the key column is the field the
        // generator serves; the entries that name a generator all have a key. CPS1 gets the field
        // CODIGOCPS, the generator GEN_CPS1, a step of 1 and OnServer.
        if (e.gerador)
            ds->generatorField = {QLatin1String(e.chave), QLatin1String(e.gerador), 1,
                                  e.origemChave == Chave::Programa ? db::DataSet::GeneratorField::Apply::OnPost
                                                                   : db::DataSet::GeneratorField::Apply::OnServer};
        // For CPS5 this marks CODIGOCPS and CID10 but not SEQUENCIA, which a new row may not have
        // yet when it is posted.
        for (const QString& f : pronta.obrigatorios) ds->addField(f)->required = true;
        a.*e.membro = ds;
        // Entered as its base type, which is enough for a data source; the member in areas keeps
        // the full type with the statements.
        porNome.insert(ds->objectName(), ds);
    }
    // Needs porNome complete with both kinds, since fontes mixes them: xCid10 stands over a read
    // query and xCPS5 over an editable dataset.
    for (const Fonte& f : fontes) {
        // value gives null for a name it does not hold, and the source would then be created over
        // no dataset, so a nome changed in the tables above has to be changed in fontes too.
        auto* d = new db::DataSource(porNome.value(QLatin1String(f.dataset)), this);
        d->autoEdit = f.autoEdit;
        // Has to be filled before the two loops below, which read these same members through
        // mestre.
        a.*f.membro = d;
    }
    // Kept apart from the creation loop, because a master can stand over a dataset that is made
    // later: CPSTOTAL is a read query, and its master xCPS1 stands over CPS1, which comes from the
    // editable table.
    for (const DefConsulta& c : consultas)
        if (c.mestre) (a.*c.membro)->setMasterSource(a.*c.mestre);
    // Links the editable datasets in the same way, chains included: CPS1 leads Inter2 through
    // xCPS1, and Inter2 leads Inter3 and Inter32 through xInter2.
    for (const DefEdicao& e : edicoes)
        if (e.mestre) (a.*e.membro)->setMasterSource(a.*e.mestre);
    // The insurer's card terminals change with the insurer, not with each
    // attendance of it.
    a.Maquineta->masterFollow = db::Query::MasterFollow::WhenParamsChange;

    // Datasets that show one row stand, after an insert, on the row they
    // made: the line their callers rewrite to move them finds it by its key.
    // (The patient's is set with its rules: the line FixaPaciente binds.)
    a.Medicos->insertedRowLine = {1, QStringLiteral("WHERE A_MEDICOS = :INSERIDO_A_MEDICOS"), QStringLiteral("INSERIDO_A_MEDICOS")};
    // The number is the place of the WHERE in the CPS1 select, counted from zero: columns 0, FROM
    // 1, the PACIENTE join 2, the MEDICOS join 3, condition 4. A join added on a line of its own
    // moves the condition to 5, and this number has to follow. The parameter name stands in the
    // line and again by itself, and the two must be spelled alike.
    a.CPS1->insertedRowLine = {4, QStringLiteral("WHERE CPS1.CODIGOCPS = :INSERIDO_CODIGOCPS"), QStringLiteral("INSERIDO_CODIGOCPS")};

    // Declared by the design and never computed.
    areas->TISS16->addCalculatedField(QStringLiteral("INDICE"), db::FieldType::String, 1);

    // Has to come after the creation loops, because it assigns handlers through the members of
    // areas and would meet unset pointers before them.
    ligaManipuladores();
}

// Hooks the datasets to their handlers in three stages: plain assignments first, then the rule
// objects, then the account totals, wrapped around whatever the four line datasets have by that
// time. The wrapping has to stay last, since a direct assignment to afterPost or afterDelete made
// later would replace it and the totals would stop following the lines.
void TDados::ligaManipuladores()
{
    // Captures nothing, so copies of it can serve datasets of different areas; PacienteAfterPost
    // is told by its argument which one fired.
    const auto padrao = [](db::DataSet& ds) { PacienteAfterPost(ds); };
    // The const covers the pointers held in areas and not the datasets they point to, so handlers
    // can still be assigned through it.
    const TAreasDados& a = *areas;
    // The handler is named after the patient but serves all these datasets, after a post and after
    // a delete. The braces copy the pointers at this moment, so each of the members must have been
    // created already.
    for (db::DataSet* ds : {a.Vendedor, a.Acesso, a.Medicos, a.Especialidade, a.Frases, a.Paciente, a.ATENDIMENTOOBS, a.HorariosPresc,
                            a.Assinaturas, a.Programa, a.ExamPaciente}) {
        ds->afterPost = padrao;
        ds->afterDelete = padrao;
    }
    // These run the shared handler after a post; this list gives them nothing for a delete. GUICHE
    // has no delete statement to begin with.
    for (db::DataSet* ds : {a.CPSOBS, a.LogEntrada, a.GUICHE, a.log, a.Marcacao}) ds->afterPost = padrao;

    // For CPS2 just the delete is wired here, unlike CPS3 on the next line. One method can serve
    // both, since it ignores its argument and works on the transaction and the header.
    a.CPS2->afterDelete = [this](db::DataSet& ds) { CPS2AfterDelete(ds); };
    // The assignment runs from right to left, so both events end up with the same handler.
    a.CPS3->afterPost = a.CPS3->afterDelete = [this](db::DataSet& ds) { CPS2AfterDelete(ds); };
    // Named after the post but used for the delete too. It commits and leaves the header row as it
    // is, without the refresh that CPS2AfterDelete makes.
    a.CPS7->afterPost = a.CPS7->afterDelete = [this](db::DataSet& ds) { CPS7AfterPost(ds); };
    // The attendance's diagnoses are stored with their save, whatever road
    // saved them (a page's button, the navigator leaving the line).
    a.CPS5->afterPost = a.CPS5->afterDelete = [this](db::DataSet& ds) { CPS7AfterPost(ds); };
    a.MarcaCir->afterPost = a.MarcaCir->afterDelete = [this](db::DataSet& ds) { MarcaCirAfterPost(ds); };
    // Named after the delete but run after a post as well: a changed date or time can move the row
    // in the DATA, HORA order, and the handler reopens the dataset so that it appears in its
    // place.
    a.Inter4->afterPost = a.Inter4->afterDelete = [this](db::DataSet& ds) { Inter4AfterDelete(ds); };
    // Kept in a variable because three datasets take it: CPS6 and BrasIndice for both events,
    // ServidorEmail for the post alone.
    const auto cps6 = [this](db::DataSet& ds) { CPS6AfterPost(ds); };
    for (db::DataSet* ds : {a.CPS6, a.BrasIndice}) ds->afterPost = ds->afterDelete = cps6;
    a.ServidorEmail->afterPost = cps6;

    // The rules of the attendance header and of its account items.
    (new TRegrasCPS1(*this))->instala();
    (new TRegrasCPS1Campos(*this))->instala();
    // Exam requests, recipe items, exam values; the small rules of the other datasets.
    (new TRegrasExames(*this))->instala();
    (new TRegrasDiversas(*this))->instala();
    (new TPrecoProcedimento(*this))->instala();
    (new TPrecoInternacao(*this))->instala();
    // Account parts and bed periods of an admission.
    (new TRegrasInternacao(*this))->instala();
    // Mat/med pricing and the rules of the outpatient and inpatient mat/med lines.
    (new TPrecoMatMed(*this))->instala();
    (new TRegrasCPS3(*this))->instala();
    (new TRegrasInter32(*this))->instala();
    // The rules of the registry datasets: professionals, users, company.
    (new TRegrasCadastro(*this))->instala();
    // The patient's rules and the export of its phones to the telephony contacts.
    (new TRegrasPaciente(*this))->instala();
    (new TRegrasMarcacao(*this))->instala();

    // The stored totals of the account follow each save and delete of its
    // lines, in the line's own transaction: the header row is claimed before
    // the line is written (a station adding to the same account waits for
    // the other's line to be stored, and its sums count it) and the totals
    // are written before the line's commit. An inpatient account's lines
    // (procedures and mat/med of its parts) bring the parts' sums up to date
    // by the database's triggers, and the header's totals are those sums.
    TDadosInternacao& internacao = *DadosInternacao();
    // Pairs each line dataset with the column that holds its account number: CODIGOCPS2 in CPS2,
    // CODIGOCPS in CPS3 and CODIGOINT in the two inpatient ones. The body runs once per pair while
    // the module is being set up and installs handlers around both the post and the delete. Inside
    // the loop the name linhas hides the function of that name.
    for (auto [linhas, coluna] : {std::pair{a.CPS2, "CODIGOCPS2"}, std::pair{a.CPS3, "CODIGOCPS"}, std::pair{internacao.Inter3, "CODIGOINT"},
                                  std::pair{internacao.Inter32, "CODIGOINT"}}) {
        // Turned into a QString once and captured by value, because the handlers run long after
        // this loop, when its variables are gone.
        const QString campo = QLatin1String(coluna);
        // Carries the account number from beforeDelete to afterDelete, since by then the deleted
        // row can no longer be read. Both lambdas hold the shared pointer, so they see the same
        // value and keep it alive as long as either exists. Each dataset of the loop has its own,
        // so deletes in two of them do not mix.
        auto apagada = std::make_shared<QVariant>();
        // Chained and not assigned, so that a rule already placed on beforePost is kept. The
        // account number is read from the row about to be written, which must therefore have it
        // filled by this moment.
        db::chain(linhas->beforePost, [this, campo](db::DataSet& ds) { TravaTotaisConta(ds.fieldByName(campo)->value()); });
        // For a delete the number is saved first, while the row is still there to be read, and the
        // claim on the header is then made with it.
        db::chain(linhas->beforeDelete, [this, campo, apagada](db::DataSet& ds) {
            *apagada = ds.fieldByName(campo)->value();
            // Uses the saved copy, so the header claimed here and the header whose totals are
            // written after the delete are the same one.
            TravaTotaisConta(*apagada);
        });
        // Takes out the handler present so far and keeps it. The new handler can then decide the
        // order itself and call the old one after the totals have been written.
        auto gravada = linhas->afterPost.replace(nullptr);
        // The wrapper owns a copy of the previous handler. A post of a line then runs in this
        // order: claim of the header, writing of the line, totals, previous handler. The last
        // place is the right one for a handler that commits, as CPS2AfterDelete does.
        linhas->afterPost = [this, campo, gravada](db::DataSet& ds) {
            // Must come before the previous handler. If that one committed first, the line would
            // be stored without its totals and the claim on the header would end, so another
            // station could read or write the account in between.
            GravaTotaisConta(ds.fieldByName(campo)->value());
            // A line dataset may have had no after-post handler until now, so the kept one is
            // tested before it is called.
            if (gravada) gravada(ds);
        };
        // The same exchange for the delete. For CPS2 and CPS3 the handler wired earlier in this
        // method is CPS2AfterDelete, which commits and then reads the header again.
        auto removida = linhas->afterDelete.replace(nullptr);
        // campo is not captured here: after a delete the current row is a different one, and its
        // column must not be asked for the number.
        linhas->afterDelete = [this, apagada, removida](db::DataSet& ds) {
            // When the last line of an account is deleted, the dataset is empty and has no value
            // to give, but the saved number still tells whose totals have to be written.
            GravaTotaisConta(*apagada);
            // Called last, so that a commit it makes covers the removed line and the new totals
            // together.
            if (removida) removida(ds);
        };
    }
}

// Makes a change to the account lines permanent and then shows its effect on the header. The
// dataset argument is unused, which lets CPS2 and CPS3 share the method. The wrapper from
// ligaManipuladores has written the totals by the time this runs, so the header is read with the
// new sums.
void TDados::CPS2AfterDelete(db::DataSet&)
{
    // Commit retaining stores the work and keeps the transaction's context, so datasets open on
    // TransFatura can stay open. It stores whatever else is pending in that transaction too, not
    // just the line that fired the event.
    SGBD()->TransFatura->commitRetaining();
    // The account totals of the header changed with the item.
    if (areas->CPS1->active()) areas->CPS1->refresh();
}

// Serves CPS7 and CPS5, for post and delete alike. The commit takes in each change pending on
// TransFatura, so unfinished work should not be waiting there when one of these rows is posted or
// deleted.
void TDados::CPS7AfterPost(db::DataSet&) { SGBD()->TransFatura->commitRetaining(); }

// Commits after a post or a delete and leaves MarcaCir on its row. The dataset is not read again
// here, so columns that come from its joins are not renewed by this step.
void TDados::MarcaCirAfterPost(db::DataSet&) { SGBD()->TransFatura->commitRetaining(); }

// Runs after a post and after a delete in Inter4. It loads the whole list again, so code that
// posts several rows in a loop must not count on the cursor staying on the row it has just
// written.
void TDados::Inter4AfterDelete(db::DataSet&)
{
    // Comes before the reopening, so the change is already stored if the select should fail.
    SGBD()->TransFatura->commitRetaining();
    // Closing and opening runs the select again with its ORDER BY DATA, HORA. A refresh reads just
    // the current row by its key and would not put a row with a new date in its place, nor show
    // changes in the others.
    areas->Inter4->close();
    areas->Inter4->open();
}

// Adds one conditional step to the shared handler. It is wired to CPS6, BrasIndice and
// ServidorEmail, and passes on the dataset that fired to both calls.
void TDados::CPS6AfterPost(db::DataSet& ds)
{
    // Called first and without a condition, so these datasets get the same treatment as those
    // wired to the shared handler directly.
    PacienteAfterPost(ds);
    // The flag is only read here. It is not tied to one dataset or one post: as long as it stays
    // set, each later event handled by this method runs the rule as well.
    if (veminccps6) CPS6RegrasPedidoExame(ds);
}

// Answers which table an editable dataset writes, from the static table alone, so it needs neither
// a module nor a connection. Fornec gives CADASTRO and Vendedor gives USUARIOS. The comparison
// respects letter case: log is found, Log is not.
QString TabelaDoCatalogo(const QString& dataSet)
{
    // Searches edicoes only. A read query such as Convenio is not found, although its select reads
    // a single table, because it has no statements that write one.
    for (const DefEdicao& e : edicoes)
        if (dataSet == QLatin1String(e.nome)) return e.tabela ? QString::fromLatin1(e.tabela) : QString();
    // A null string stands for a name that is not an editable dataset of the catalogue; isEmpty is
    // enough to test for it.
    return QString();
}

// Parses the declaration of one read query into name, type, size and required flag. CID10:S4!
// gives the name CID10, type String, size 4 and required; OPC:S1 gives size 1 and not required.
// definicoesProntas calls it while its static is being initialised, so it must not call that
// function in turn.
QList<CampoDeclarado> CamposDeclaradosConsulta(const QString& consulta)
{
    QList<CampoDeclarado> r;
    // The search does not stop at the first match. Two entries with the same name would have their
    // fields joined in one list, so a query belongs in a single entry.
    for (const DefCampos& c : camposConsultas) {
        // Compares with the object name of the query, letter case included.
        if (consulta != QLatin1String(c.consulta)) continue;
        // The fields come back in the order of the declaration, which need not be that of the
        // select: TabelaHon selects A_CODMOE before A_NOME but declares it after.
        for (const QString& item : palavras(c.campos)) {
            // Column names hold no colon, so the first one separates name from kind. Each item
            // must have one with a letter behind it, because the letter is read below without a
            // test.
            const qsizetype doisPontos = item.indexOf(QLatin1Char(':'));
            CampoDeclarado f;
            f.nome = item.left(doisPontos);
            // Everything after the colon, for instance S200!. It is a copy of its own because the
            // mark is cut off it below.
            QString tipo = item.mid(doisPontos + 1);
            // The mark counts only as the last character, after the size where there is one.
            f.obrigatorio = tipo.endsWith(QLatin1Char('!'));
            // Has to go before the size is read: 200! is not a number, and toInt would answer 0
            // for it.
            if (f.obrigatorio) tipo.chop(1);
            // The first letter alone decides the type; what follows it is left for the size.
            switch (tipo.at(0).toLatin1()) {
            case 'S': f.tipo = db::FieldType::String; break;
            case 'P':
            case 'I': f.tipo = db::FieldType::Integer; break;
            case 'F': f.tipo = db::FieldType::Float; break;
            case 'T': f.tipo = db::FieldType::DateTime; break;
            // B arrives here, and so does a letter that has no case above, so a new kind needs its
            // own case or its fields are reported as blobs.
            default: f.tipo = db::FieldType::Blob; break;
            }
            // For S40 this converts 40. A kind written without a number, such as T or the plain S
            // of BAIRRO in Convenio, leaves an empty string, which toInt turns into 0; a size of 0
            // therefore means that none was declared.
            f.tamanho = tipo.mid(1).toInt();
            r << f;
        }
    }
    // Empty for a name without an entry. That includes the editable datasets, whose required
    // fields are listed in edicoes instead.
    return r;
}
