#include "data/Acessos.h"

#include <QtCore/QPointer>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QWidget>
#include <stdexcept>

#include "data/DadosUsuarios.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/Catalogo.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/os/Log.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"

namespace {

const QString kTodos = QStringLiteral("WHERE (1=1)");
constexpr int kTamanhoNome = 46;   // PROGRAMASX.PROGRAMA

// The users' area of the shared data module; an error while there is none.
TDadosUsuarios& acessosDados()
{
    TDadosUsuarios* u = DadosUsuarios();
    if (!u) throw db::Error(QStringLiteral("Módulo de dados não criado"));
    return *u;
}

QString usuarioEmUso()
{
    return Sessao().UsuarioEmUso.trimmed();
}

// CODIGO of the current row of Vendedor; 0 without one.
int codigoDoVendedor()
{
    db::DataSet* v = acessosDados().Vendedor;
    if (!v->active() || v->isEmpty()) return 0;
    return v->fieldByName(QStringLiteral("CODIGO"))->asInteger();
}

QString campoAtual(db::Query& ds, const char* campo)
{
    if (!ds.active() || ds.isEmpty()) return QString();
    return ds.fieldByName(QLatin1String(campo))->asString();
}

// Appends the program to the catalogue. On failure the append is cancelled
// and the error goes on.
// True while the catalogue registers a program: the system's own row, not
// a change of the user's in the window that may be showing the catalogue.
bool acessosRegistrando = false;

void registra(db::DataSet& catalogo, const QString& nome, int horizontal, int vertical, int sub, const QString& tipo)
{
    const QScopedValueRollback<bool> proprio(acessosRegistrando, true);
    try {
        catalogo.append();
        catalogo.fieldByName(QStringLiteral("PROGRAMA"))->setValue(nome);
        catalogo.fieldByName(QStringLiteral("MENUHORIZONTAL"))->setValue(horizontal);
        catalogo.fieldByName(QStringLiteral("MENUVERTICAL"))->setValue(vertical);
        catalogo.fieldByName(QStringLiteral("SUBMENU"))->setValue(sub);
        catalogo.fieldByName(QStringLiteral("RELATORIO"))->setValue(tipo.left(1));
        catalogo.post();
    } catch (...) {
        try {
            catalogo.cancel();
        } catch (...) {
            os::logSwallowed("Acessos registra (cancel)");
        }
        throw;
    }
}

// A right granted after the session loaded its rights.
bool concedidoDepois(const QString& usuario, const QString& nome)
{
    // The rights table is the one the session's rights dataset is defined
    // on, whatever its select text looks like.
    const QString tabela = TabelaDoCatalogo(acessosDados().Acesso->objectName());
    if (tabela.isEmpty()) return false;
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT PROGRAMA FROM ") + tabela
             + QStringLiteral(" WHERE OPERADOR = :OPERADOR AND TRIM(PROGRAMA) = :PROGRAMA"));
    q.setParam(QStringLiteral("OPERADOR"), usuario.toInt());
    q.setParam(QStringLiteral("PROGRAMA"), nome);
    q.open();
    return !q.isEmpty();
}

// A program of kind "D" is used only after the logged-in user's finger is
// read. The identification speaks for itself when it matches nobody; the
// finger of another user refuses silently.
void confirmaDigital(int esperado)
{
    int lido = 0;
    try {
        lido = CadastraDigital(QStringLiteral("0"), QStringLiteral("USUARIOS"));
    } catch (const db::Abort&) {
        throw;
    } catch (const db::Error&) {
        throw;
    } catch (const std::exception& e) {
        ui::warning(QString::fromUtf8(e.what()));
        db::abort();
    }
    if (lido == 0 || lido != esperado) db::abort();
}

}  // namespace

void MostraTodosProgramas()
{
    db::DataSet& c = *acessosDados().Programa;
    if (c.sql().value(1) != kTodos) {
        c.close();
        c.setSqlLine(1, kTodos);
        c.clearParams();
    }
    if (!c.active()) c.open();
}

void FiltraProgramas(const QString& texto)
{
    if (texto.isEmpty()) {
        MostraTodosProgramas();
        return;
    }
    db::DataSet& c = *acessosDados().Programa;
    c.close();
    c.setSqlLine(1, QStringLiteral("WHERE UPPER( PROGRAMA ) LIKE :FILTRO"));
    c.setParam(QStringLiteral("FILTRO"), QLatin1Char('%') + texto.toUpper() + QLatin1Char('%'));
    c.open();
}

bool ChecaAcessoPrograma(const QString& programa, int menuHorizontal, int menuVertical, int subMenu, const QString& tipo)
{
    const QString nome = programa.trimmed();
    const QString chave = nome.left(kTamanhoNome).trimmed();

    MostraTodosProgramas();
    db::DataSet& catalogo = *acessosDados().Programa;
    catalogo.locate(QStringLiteral("PROGRAMA"), {chave});
    if (campoAtual(catalogo, "PROGRAMA").trimmed().toUpper() != nome.toUpper()) {
        // A program that cannot be registered (a longer name whose first
        // characters are taken, say) is still checked.
        try {
            registra(catalogo, chave, menuHorizontal, menuVertical, subMenu, tipo);
        } catch (...) {
            os::logSwallowed("ChecaAcessoPrograma (registro)");
        }
    }

    const QString usuario = usuarioEmUso();
    bool permitido = false;
    if (UsuarioMestre(usuario))
        permitido = true;
    else if (usuario.isEmpty() || !acessosDados().Acesso->active())
        return false;
    else
        permitido = acessosDados().Acesso->locate(QStringLiteral("OPERADOR;PROGRAMA"), {usuario, nome.left(kTamanhoNome)})
                    || concedidoDepois(usuario, nome);

    if (permitido && catalogo.locate(QStringLiteral("PROGRAMA"), {chave})
        && campoAtual(catalogo, "RELATORIO") == QLatin1String("D"))
        confirmaDigital(UsuarioMestre(usuario) ? codigoDoVendedor() : usuario.toInt());
    return permitido;
}

bool UsuarioMestre(int usuario) { return usuario == 1; }

bool UsuarioMestre(const QString& usuario) { return usuario.trimmed() == QLatin1String("1"); }

bool VerificaAcessoPrograma(const QString& programa, int menuHorizontal, int menuVertical, int subMenu, const QString& tipo)
{
    // Whole catalogue: a search of the access-control window would hide the
    // row and make the registration collide with it.
    MostraTodosProgramas();
    db::DataSet& catalogo = *acessosDados().Programa;
    catalogo.locate(QStringLiteral("PROGRAMA"), {programa});
    if (campoAtual(catalogo, "PROGRAMA") != programa)
        registra(catalogo, programa, menuHorizontal, menuVertical, subMenu, tipo);

    const int usuario = codigoDoVendedor();
    if (UsuarioMestre(usuario)) return true;
    return acessosDados().Acesso->active() && acessosDados().Acesso->locate(QStringLiteral("OPERADOR;PROGRAMA"), {usuario, programa});
}

bool DireitoPrograma(const QString& programa, const char* coluna)
{
    const QString usuario = Sessao().UsuarioEmUso;
    if (UsuarioMestre(usuario)) return true;
    db::DataSet* acesso = DadosUsuarios() ? DadosUsuarios()->Acesso : nullptr;
    if (usuario.isEmpty() || !acesso || !acesso->active() || !acesso->findField(QLatin1String(coluna))) return false;
    // Looked up without moving the rights dataset: its current row is the
    // one a window was opened with (DireitoAcessoAtual), and the dataset
    // layer asks this for every control it keeps read-only.
    const QVariant v = acesso->lookup(QStringLiteral("OPERADOR;PROGRAMA"), {usuario.toInt(), programa}, QLatin1String(coluna));
    return v.toString().trimmed() == QLatin1String("S");
}

bool DireitoAcessoAtual(const char* coluna)
{
    if (UsuarioMestre(Sessao().UsuarioEmUso)) return true;
    db::DataSet* acesso = DadosUsuarios() ? DadosUsuarios()->Acesso : nullptr;
    if (!acesso || !acesso->active() || acesso->isEmpty()) return false;
    const db::Field* f = acesso->findField(QLatin1String(coluna));
    return f && f->asString().trimmed() == QLatin1String("S");
}

QString ProgramaDaJanela(const QWidget* quem) { return ProgramaDoObjeto(quem); }

QString ProgramaDoObjeto(const QObject* quem)
{
    for (const QObject* o = quem; o; o = o->parent()) {
        const QVariant p = o->property("programa");
        if (p.isValid() && !p.toString().trimmed().isEmpty()) return p.toString().trimmed();
    }
    return QString();
}

QString ProgramaDaJanelaAtiva()
{
    if (const QString p = ProgramaDaJanela(QApplication::focusWidget()); !p.isEmpty()) return p;
    QWidget* ativa = QApplication::activeModalWidget();
    if (!ativa) ativa = QApplication::activeWindow();
    if (!ativa) return QString();
    if (const QString p = ProgramaDaJanela(ativa); !p.isEmpty()) return p;
    // The main window: the child window in front.
    if (auto* area = ativa->findChild<QMdiArea*>(); area && area->activeSubWindow()) return ProgramaDaJanela(area->activeSubWindow());
    return QString();
}

bool DireitoNaJanela(const QWidget* quem, const char* coluna)
{
    const QString programa = ProgramaDaJanela(quem);
    if (!programa.isEmpty()) return DireitoPrograma(programa.left(kTamanhoNome), coluna);
    // A part used where no session loaded any rights (its own tests, a tool
    // of the installation) has nothing to be held to; after a login the
    // rights are always loaded, an empty set included.
    db::DataSet* acesso = DadosUsuarios() ? DadosUsuarios()->Acesso : nullptr;
    if (!acesso || !acesso->active()) return true;
    return DireitoAcessoAtual(coluna);
}

void ExigeDireito(const QWidget* quem, const char* coluna)
{
    if (DireitoNaJanela(quem, coluna)) return;
    const QString c = QString::fromLatin1(coluna).toUpper();
    const ui::RecordWindow::Action acao = c == QLatin1String("INCLUIR")   ? ui::RecordWindow::Include
                                          : c == QLatin1String("EXCLUIR") ? ui::RecordWindow::Delete
                                                                          : ui::RecordWindow::Change;
    ui::warning(ui::RecordWindow::refusal(acao));
    db::abort();
}

void ExigeDireitoDeGravar(const QWidget* quem, const db::DataSet& ds)
{
    if (!ds.active()) return;
    if (ds.state() == db::State::Insert) ExigeDireito(quem, "INCLUIR");
    else if (ds.state() == db::State::Edit) ExigeDireito(quem, "ALTERAR");
}

namespace {

const char* acessosColuna(ui::RecordWindow::Action acao)
{
    return acao == ui::RecordWindow::Include ? "INCLUIR" : acao == ui::RecordWindow::Delete ? "EXCLUIR" : "ALTERAR";
}

}  // namespace

void LigaDireitos(ui::RecordWindow& estado)
{
    const QPointer<QWidget> janela = qobject_cast<QWidget*>(estado.parent());
    estado.setRightCheck([janela](ui::RecordWindow::Action acao) { return DireitoNaJanela(janela, acessosColuna(acao)); });
}

QStringList ProgramasDoConjunto(const db::DataSet& ds)
{
    const QString proprio = ProgramaDoObjeto(&ds);
    if (!proprio.isEmpty()) return {proprio};
    QStringList r;
    for (const db::DataSource* fonte : ds.dataSources()) {
        const QString p = ProgramaDoObjeto(fonte);
        if (!p.isEmpty() && !r.contains(p)) r << p;
    }
    return r;
}

namespace {

const char* acessosColunaDaMudanca(db::Change mudanca)
{
    return mudanca == db::Change::Insert ? "INCLUIR" : mudanca == db::Change::Delete ? "EXCLUIR" : "ALTERAR";
}

ui::RecordWindow::Action acessosAcaoDaMudanca(db::Change mudanca)
{
    return mudanca == db::Change::Insert   ? ui::RecordWindow::Include
           : mudanca == db::Change::Delete ? ui::RecordWindow::Delete
                                           : ui::RecordWindow::Change;
}

bool acessosPodeGravar(const db::DataSet& ds, db::Change mudanca, const QObject* onde, bool avisa)
{
    if (acessosRegistrando) return true;
    const QString usuario = usuarioEmUso();
    if (UsuarioMestre(usuario)) return true;
    // No session loaded any rights (a part's own tests, a tool of the
    // installation): nothing to hold the rows to. After a login the rights
    // are always loaded, an empty set included.
    db::DataSet* acesso = DadosUsuarios() ? DadosUsuarios()->Acesso : nullptr;
    if (usuario.isEmpty() || !acesso || !acesso->active()) return true;
    // A control asks by its own window; the dataset by the window it
    // belongs to, else the windows whose data sources show it.
    QStringList programas;
    if (const QString p = ProgramaDoObjeto(onde); !p.isEmpty()) programas << p;
    else programas = ProgramasDoConjunto(ds);
    // A data module's dataset belongs to no window and no window's data
    // source shows it: its rows are written for the window the user works
    // in, and answer to that window's program.
    if (programas.isEmpty())
        if (const QString p = ProgramaDaJanelaAtiva(); !p.isEmpty()) programas << p;
    if (programas.size() > 1) {
        // Several windows show these rows: the one the user works in rules.
        const QString ativa = ProgramaDaJanela(QApplication::focusWidget());
        if (programas.contains(ativa)) programas = {ativa};
    }
    const char* coluna = acessosColunaDaMudanca(mudanca);
    for (const QString& p : programas)
        if (!DireitoPrograma(p.left(kTamanhoNome), coluna)) {
            if (avisa) ui::warning(ui::RecordWindow::refusal(acessosAcaoDaMudanca(mudanca)));
            return false;
        }
    return true;
}

}  // namespace

void LigaDireitosDasJanelas()
{
    db::DataSet::setWriteCheck(acessosPodeGravar);
    ui::RecordWindow::setDefaultRightCheck([](const QWidget* janela, ui::RecordWindow::Action acao) {
        // A window without a program keeps what it set itself (setAllowed).
        if (ProgramaDaJanela(janela).isEmpty()) return true;
        return DireitoNaJanela(janela, acessosColuna(acao));
    });
}

bool TemAcessoSistema(const QString& programa)
{
    {
        db::Query q;
        NaPrincipal(q);
        // Both sides upper-cased by the server: names with accented letters
        // ("Não ...") must be found again.
        q.setSql(QStringList{QStringLiteral("SELECT PROGRAMA FROM PROGRAMASX"),
                             QStringLiteral("WHERE UPPER(Programa) = UPPER(:PROGRAMA)")});
        q.setParam(QStringLiteral("PROGRAMA"), programa);
        q.open();
        if (q.isEmpty()) {
            MostraTodosProgramas();
            registra(*acessosDados().Programa, programa, 0, 0, 0, QStringLiteral("P"));
        }
    }
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringList{QStringLiteral("SELECT PROGRAMA, OPERADOR FROM ACESSOSX"),
                         QStringLiteral("WHERE PROGRAMA = :PROGRAMA AND OPERADOR = :OPERADOR")});
    q.setParam(QStringLiteral("PROGRAMA"), programa);
    q.setParam(QStringLiteral("OPERADOR"), codigoDoVendedor());
    q.open();
    return !q.isEmpty();
}

void CarregaAcessos(int usuario)
{
    db::DataSet& a = *acessosDados().Acesso;
    a.close();
    a.setSqlLine(1, QStringLiteral("WHERE OPERADOR = :OPERADOR"));
    a.setParam(QStringLiteral("OPERADOR"), usuario);
    a.open();
}

void PreparaControleAcesso(db::DataSet& acessoOperador, db::DataSet& perfil2, db::DataSet& userRotina)
{
    const QString colunasAcesso = QStringLiteral("ACESSO, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR, OPERADOR, PROGRAMA, CACHES, "
                                                 "DATA1, DATA2, USER1, USER2");
    const QString colunasPerfil = QStringLiteral("ACESSO, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR, FUNCAO, PROGRAMA, CACHES");
    // The users' list has no program column: a new row takes the chosen
    // program from the dataset's parameter.
    const QString colunasUsuarios = QStringLiteral("ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR, USER1, "
                                                   "USER2, DATA1, DATA2");
    const auto atribuicoes = [](const QString& colunas) {
        QStringList r;
        for (const QString& c : colunas.split(QStringLiteral(", "))) r << QStringLiteral("%1 = :%1").arg(c);
        return r.join(QStringLiteral(", "));
    };
    const auto valores = [](const QString& colunas) {
        QStringList r;
        for (const QString& c : colunas.split(QStringLiteral(", "))) r << QLatin1Char(':') + c;
        return r.join(QStringLiteral(", "));
    };
    // The key comes from the server's trigger; RETURNING brings it back so
    // that the row can be read again.
    const auto insercao = [&](const QString& tabela, const QString& colunas) {
        return QStringList{QStringLiteral("Insert into ") + tabela, QLatin1Char('(') + colunas + QLatin1Char(')'),
                           QStringLiteral("values (") + valores(colunas) + QLatin1Char(')'), QStringLiteral("RETURNING ACESSO")};
    };

    acessoOperador.close();
    acessoOperador.setSql(QStringList{QStringLiteral("select * from AcessosM"),
                                      QStringLiteral("Where Operador=:Codigo order by Operador")});
    acessoOperador.refreshSql() = QStringList{QStringLiteral("SELECT ") + colunasAcesso
                                              + QStringLiteral(" from ACESSOSM Where ACESSO = :ACESSO")};
    acessoOperador.modifySql() = QStringList{QStringLiteral("update ACESSOSM set ") + atribuicoes(colunasAcesso),
                                             QStringLiteral("where ACESSO = :OLD_ACESSO")};
    acessoOperador.insertSql() = insercao(QStringLiteral("ACESSOSM"), colunasAcesso);
    acessoOperador.deleteSql() = QStringList{QStringLiteral("Delete from ACESSOSM Where ACESSO = :OLD_ACESSO")};
    acessoOperador.keyFields = QStringLiteral("ACESSO");
    acessoOperador.open();

    perfil2.close();
    perfil2.setSql(QStringList{QStringLiteral("SELECT * from PERFILAM"), QStringLiteral("WHERE FUNCAO=:FUNCAO")});
    perfil2.refreshSql() = QStringList{QStringLiteral("SELECT ") + colunasPerfil
                                       + QStringLiteral(" from PERFILAM where ACESSO = :ACESSO")};
    perfil2.modifySql() = QStringList{QStringLiteral("update PERFILAM set ") + atribuicoes(colunasPerfil),
                                      QStringLiteral("where ACESSO = :OLD_ACESSO")};
    perfil2.insertSql() = insercao(QStringLiteral("PERFILAM"), colunasPerfil);
    perfil2.deleteSql() = QStringList{QStringLiteral("Delete from PERFILAM"), QStringLiteral("where ACESSO = :OLD_ACESSO")};
    perfil2.keyFields = QStringLiteral("ACESSO");
    perfil2.open();

    const QStringList selecaoUsuarios{
        QStringLiteral("SELECT AcessosM.ACESSO, AcessosM.OPERADOR, AcessosM.INCLUIR, AcessosM.ALTERAR, AcessosM.EXCLUIR, "
                       "AcessosM.IMPRIMIR, AcessosM.USER1, AcessosM.USER2, AcessosM.DATA1, AcessosM.DATA2, Usuarios.A_NOME "
                       "FROM AcessosM AcessosM"),
        QStringLiteral("INNER JOIN USUARIOS Usuarios ON ( Usuarios.CODIGO = AcessosM.OPERADOR )")};
    userRotina.close();
    userRotina.setSql(selecaoUsuarios + QStringList{QStringLiteral("whERE AcessosM.PROGRAMA = :PROGRAMA")});
    userRotina.refreshSql() = selecaoUsuarios + QStringList{QStringLiteral("whEre ACESSO = :ACESSO")};
    userRotina.modifySql() = QStringList{
        QStringLiteral("update ACESSOSM set ")
            + atribuicoes(QStringLiteral("ACESSO, OPERADOR, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR, USER1, USER2, DATA1, DATA2")),
        QStringLiteral("where ACESSO = :OLD_ACESSO")};
    userRotina.insertSql() = insercao(QStringLiteral("ACESSOSM"), colunasUsuarios);
    userRotina.deleteSql() = QStringList{QStringLiteral("DELETE from AcessosM WHere ACESSO = :OLD_ACESSO")};
    userRotina.keyFields = QStringLiteral("ACESSO");
    userRotina.open();
}
