// Routines of the shared data module that windows call instead of writing
// their own statements.
#include <algorithm>
#include <stdexcept>

#include "data/Acessos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosMatMed.h"
#include "data/DadosPacientes.h"
#include "data/DadosProfissionais.h"
#include "data/DadosProntuario.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace {

// Callers hand key values over the way they would have written them into a
// statement: text keys enclosed in single quotes, numbers bare. The value is
// bound instead: one pair of enclosing quotes is taken off (and doubled quotes
// inside undone), numbers bind as numbers, anything else as text.
QVariant valorLiteral(const QString& texto)
{
    // Trimming lets a quoted key with spaces around it be recognized. The size test keeps a lone
    // quote from counting as both ends. 'D''AGUA' in its quotes binds as D'AGUA.
    const QString t = texto.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\''))) {
        QString dentro = t.mid(1, t.size() - 2);
        dentro.replace(QLatin1String("''"), QLatin1String("'"));
        return dentro;
    }
    bool ok = false;
    // Integers are tried before reals: 123 binds as a 64-bit integer, 1.5 as a double. 1,5 fails
    // both, since the conversion expects a point, and binds as text with its outer spaces kept.
    const qint64 inteiro = t.toLongLong(&ok);
    if (ok) return inteiro;
    const double real = t.toDouble(&ok);
    if (ok) return real;
    return texto;
}

// Gives an invalid QVariant when the dataset is null, closed or empty, or lacks the column.
// Callers rely on this: toInt then yields 0 and toString an empty text, with no check of their
// own.
QVariant valorDoCampo(db::Query* ds, const char* campo)
{
    if (!ds || !ds->active() || ds->isEmpty()) return QVariant();
    const db::Field* f = ds->findField(QLatin1String(campo));
    return f ? f->value() : QVariant();
}

}  // namespace

// The commit retains the transaction, so cursors open in it stay usable. It is the database's
// shared default transaction, so the commit also stores whatever else was pending there.
void TDados::ExecutaSQL(const QString& sql, db::Database* BD)
{
    // A statement of its own rather than the shared runner ExecSQL: the
    // caller may have pointed ExecSQL at another database, or be using it.
    db::Query q;
    if (BD) {
        q.setDatabase(BD);
        q.setTransaction(BD->defaultTransaction());
    } else {
        NaPrincipal(q);
    }
    q.setSql(sql);
    q.execSQL();
    // A refused commit reaches the caller: the change is not stored, and
    // saying nothing would report it as done.
    q.transaction()->commitRetaining();
}

QString TDados::Data()
{
    // HoraServer's statement on a query of its own, so a caller reading
    // HoraServer keeps its row.
    db::Query q;
    NaPrincipal(q);
    q.setSql(DadosEmpresa()->HoraServer->sql());
    q.open();
    return q.fieldByName(QStringLiteral("DATAATUAL"))->asDateTime().toString(QStringLiteral("dd/MM/yyyy"));
}

// A filled user parameter EmpresaFixa wins over the argument, and one that is not an integer
// throws. When the open attendance already belongs to the resulting company, Empresas is left on
// its row.
void TDados::MudaEmpresa(int Empresa)
{
    const QString fixa = LeParametroUsuario(QStringLiteral("EmpresaFixa"), QString());
    if (!fixa.isEmpty()) {
        bool ok = false;
        Empresa = fixa.trimmed().toInt(&ok);
        if (!ok) throw std::invalid_argument(QStringLiteral("'%1' não é um valor inteiro válido").arg(fixa).toStdString());
    }
    const QVariant atual = valorDoCampo(DadosAtendimento()->CPS1, "EMPRESA");
    if (!atual.isNull() && atual.toInt() == Empresa) return;
    DadosEmpresa()->Empresas->locate(QStringLiteral("CODIGO"), {Empresa});
}

// True means the caller may go on. The tests that need no dialog come first, so the user is asked
// to identify again only when the company has the flag "S" and he is not a master user.
bool TDados::LoginDinamico()
{
    if (valorDoCampo(DadosEmpresa()->Empresas, "LOGINDINAMICO").toString() != QLatin1String("S")) return true;
    if (UsuarioMestre(valorDoCampo(DadosUsuarios()->Vendedor, "CODIGO").toInt())) return true;
    return Sessao().Reautentica && Sessao().Reautentica();
}

void TDados::AAGrupoMed()
{
    if (!DadosProfissionais()->GrupoMed->active()) DadosProfissionais()->GrupoMed->open();
}

void TDados::MudaMatMed(int w_CodigoMM)
{
    // Closed first because the parameter counts when the dataset opens: left open, MatMed would go
    // on showing the rows of the previous code.
    DadosMatMed()->MatMed->close();
    DadosMatMed()->MatMed->setParam(QStringLiteral("W_CODIGOMM"), w_CodigoMM);
    DadosMatMed()->MatMed->open();
}

QString TDados::retornapesqcampo(const QString& Tabela, const QString& campo, const QString& campochave,
                                 const QString& buscarpor)
{
    if (buscarpor.isEmpty()) return QString();
    // Not through PesquisaGeral: the rules that call this often hold their
    // own row in it.
    db::Query q;
    NaPrincipal(q);
    // Names of tables and columns cannot be bound as parameters, so these three arguments enter
    // the statement as written and must be valid SQL; only the value sought is bound. Of several
    // matching rows the first is answered.
    q.setSql(QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + Tabela + QStringLiteral(" WHERE ") + campochave +
             QStringLiteral("=:BUSCARPOR"));
    q.setParam(QStringLiteral("BUSCARPOR"), valorLiteral(buscarpor));
    q.open();
    return q.isEmpty() ? QString() : q.field(0)->asString();
}

// The result 0.0 stands for no row as well as for a cost of zero. ProdutoCMU stays open on its
// result after the call.
double TDados::calProdMatMedCMU(int w_produto, const QDateTime& w_DataInicio, const QDateTime& w_Datafim, int Stok)
{
    DadosMatMed()->ProdutoCMU->close();
    DadosMatMed()->ProdutoCMU->setParam(QStringLiteral("produto"), w_produto);
    DadosMatMed()->ProdutoCMU->setParam(QStringLiteral("datainicio"), w_DataInicio);
    DadosMatMed()->ProdutoCMU->setParam(QStringLiteral("datafim"), w_Datafim);
    DadosMatMed()->ProdutoCMU->setParam(QStringLiteral("stok"), Stok);
    DadosMatMed()->ProdutoCMU->open();
    return DadosMatMed()->ProdutoCMU->isEmpty() ? 0.0 : DadosMatMed()->ProdutoCMU->fieldByName(QStringLiteral("CUSTO1"))->asFloat();
}

// Tipo names the prodstok column to read and enters the statement twice: as the result and in the
// test that skips rows where it is null. Almoxa is null when config.ini gives it no path, hence
// the check before the query.
double TDados::produtodados(int produto, int Stok, const QString& Tipo)
{
    TSGBD* s = SGBD();
    if (!s->Almoxa) throw db::Error(QStringLiteral("Banco de dados do almoxarifado não configurado"));
    db::Query q(s->Almoxa, s->TransAlmoxa);
    q.setSql(QStringLiteral("SELECT ") + Tipo + QStringLiteral(" from prodstok WHERE (produto = :PRODUTO) and (stok = :STOK) and (") +
             Tipo + QStringLiteral(" is not null)"));
    q.setParam(QStringLiteral("PRODUTO"), produto);
    q.setParam(QStringLiteral("STOK"), Stok);
    q.open();
    return q.isEmpty() ? 0.0 : q.field(0)->asFloat();
}

// Keeps one signature per record, CPF and page: if one exists, the call returns without a word and
// that row stays as it was. Both key values are converted once, so the check and the new row use
// the same ones.
void TDados::AssinaProntuario(const QString& prontuario, const QString& cpf, const QString& pagina,
                              const QString& relatorio)
{
    const QVariant numProntuario = valorLiteral(prontuario);
    const QVariant numPagina = valorLiteral(pagina);
    {
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringLiteral("SELECT ID FROM ASSINATURAS WHERE PRONTUARIO=:PRONTUARIO AND CPF=:CPF AND PAGINA=:PAGINA"));
        q.setParam(QStringLiteral("PRONTUARIO"), numProntuario);
        q.setParam(QStringLiteral("CPF"), cpf);
        q.setParam(QStringLiteral("PAGINA"), numPagina);
        q.open();
        if (!q.isEmpty()) return;
    }
    DadosProntuario()->Assinaturas->open();
    DadosProntuario()->Assinaturas->append();
    DadosProntuario()->Assinaturas->fieldByName(QStringLiteral("PRONTUARIO"))->setValue(numProntuario);
    DadosProntuario()->Assinaturas->fieldByName(QStringLiteral("CPF"))->setValue(cpf);
    DadosProntuario()->Assinaturas->fieldByName(QStringLiteral("PAGINA"))->setValue(numPagina);
    DadosProntuario()->Assinaturas->fieldByName(QStringLiteral("RELATORIO"))->setValue(relatorio);
    DadosProntuario()->Assinaturas->fieldByName(QStringLiteral("USER1"))->setValue(valorDoCampo(DadosUsuarios()->Vendedor, "CODIGO"));
    // Time of the workstation's clock, whereas Data() asks the server.
    DadosProntuario()->Assinaturas->fieldByName(QStringLiteral("DATAUSER1"))->setValue(QDateTime::currentDateTime());
    DadosProntuario()->Assinaturas->fieldByName(QStringLiteral("IP1"))->setValue(Arquivos::IPEstacao);
    DadosProntuario()->Assinaturas->fieldByName(QStringLiteral("VERSAO1"))->setValue(Arquivos::VersaoSistema);
    DadosProntuario()->Assinaturas->post();
    DadosProntuario()->Assinaturas->close();
}

// There is no false result: a patient who still has a CPS1 or MARCACAO row gets a message and
// db::abort is called.
bool TDados::PodeExcluirPaciente()
{
    const QVariant codigo = valorDoCampo(DadosPacientes()->Paciente, "CODIGOPAC");
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT CODIGOCPS FROM CPS1 WHERE CODIGOPAC=:CODIGOPAC"));
    q.setParam(QStringLiteral("CODIGOPAC"), codigo);
    q.open();
    if (!q.isEmpty()) {
        ui::error(QStringLiteral("Impossivel apagar ficha de Paciente\rJá Existem CPS para o Paciente\rCPS: ") +
                  q.fieldByName(QStringLiteral("CODIGOCPS"))->asString());
        db::abort();
    }
    q.close();
    // Only the statement changes. CODIGOPAC is not set again, so the value bound for the first
    // statement has to serve this one too.
    q.setSql(QStringLiteral("SELECT A_MEDICOS, DATA FROM MARCACAO WHERE CODIGOPAC=:CODIGOPAC"));
    q.open();
    if (!q.isEmpty()) {
        ui::error(QStringLiteral("Impossivel apagar ficha de Paciente\rJá Existem Marcações para o Paciente\rProfissional: ") +
                  q.fieldByName(QStringLiteral("A_MEDICOS"))->asString() + QStringLiteral(" data:") +
                  q.fieldByName(QStringLiteral("DATA"))->asDate().toString(QStringLiteral("dd/MM/yyyy")));
        db::abort();
    }
    return true;
}

// Works like PodeExcluirPaciente, on the current CPS1 row: NOTAMED is searched first, then
// EVOLUCAOENF, and the first hit stops the deletion.
bool TDados::PodeExcluirAtendimento()
{
    const QVariant codigo = valorDoCampo(DadosAtendimento()->CPS1, "CODIGOCPS");
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT CODIGOCPS FROM NOTAMED WHERE CODIGOCPS=:CODIGOCPS"));
    q.setParam(QStringLiteral("CODIGOCPS"), codigo);
    q.open();
    if (!q.isEmpty()) {
        ui::error(QStringLiteral("Impossivel apagar Atendimento. Já Existem Prescrições para o Atendimento\rCPS: ") +
                  db::Field::toText(codigo));
        db::abort();
    }
    q.close();
    q.setSql(QStringLiteral("SELECT CODIGOCPS FROM EVOLUCAOENF WHERE CODIGOCPS=:CODIGOCPS"));
    q.open();
    if (!q.isEmpty()) {
        ui::error(QStringLiteral("Impossivel apagar Atendimento. Já Existem Evoluções para o Atendimento"));
        db::abort();
    }
    return true;
}

// "CONTA PAGA" has its last space at 5, so mid(6) gives "PAGA". Without a space lastIndexOf gives
// -1 and mid(0) the whole text; a trailing space gives an empty one.
QString TDados::UltimaPalavra(const QString& texto) { return texto.mid(texto.lastIndexOf(QLatin1Char(' ')) + 1); }

QString TDados::InverteTexto(const QString& texto)
{
    // By code point, so a character outside the basic plane stays whole.
    QList<uint> pontos = texto.toUcs4();
    std::reverse(pontos.begin(), pontos.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(pontos.constData()), pontos.size());
}
