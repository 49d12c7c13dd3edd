#pragma once
// What the walks over every registered window share: the picture of every
// database the program opens (to tell what a step wrote), the closing of
// whatever a step opens modally, and the program as a user meets it — the
// demo database with rows of every kind the windows work on, the shared
// modules, the main window with a user logged in.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtCore/QTime>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>
#include <functional>
#include <iterator>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "attendance/Cad_CPS.h"
#include "billing_reports/DadosFinanceiro.h"
#include "clinical_documents/DadosCPSMED.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/DataFixture.h"
#include "lookups/Consulta.h"
#include "lookups/TabFiltro.h"
#include "nursing/DadosEscalas.h"
#include "nursing/JanelaEscala.h"
#include "patients/ConsultaAPac.h"
#include "pharmacy/TabFiltroAlmoxa.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/Janelas.h"
#include "shell/MenuPrincipal.h"
#include "shell/tests/PrincipalLogado.h"
#include "shell/xPrincipal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDatabase.h"

namespace tav::test {

// A text compared without accents, case and mnemonics.
inline QString semAcento(QString t)
{
    t.remove(QLatin1Char('&'));
    t = t.normalized(QString::NormalizationForm_D);
    QString r;
    for (QChar c : t)
        if (c.category() != QChar::Mark_NonSpacing) r += c;
    return r.toLower().simplified();
}

// What a user who may only look may still write, by name: his own
// preferences, and the catalogue of programs, which learns a program the
// first time anyone reaches it.
struct EscritaPermitida {
    const char* tabela;
    // The columns he may change in rows that were there; rows may be added
    // where `novas` says so.
    QStringList colunas;
    bool novas;
};

inline const std::vector<EscritaPermitida>& escritasPermitidas()
{
    static const std::vector<EscritaPermitida> lista = {
        // "Expandir" of a window shows or hides the main window's shortcut bar,
        // kept in the user's row for his next login.
        {"USUARIOS", {QStringLiteral("BARRAPROG")}, false},
        {"PROGRAMASX", {}, true},
        // The CID lookup's favourites of the professional who uses it.
        {"CIDPROF", {}, true},
    };
    return lista;
}

inline const EscritaPermitida* escritaPermitida(const QString& tabela)
{
    for (const EscritaPermitida& p : escritasPermitidas())
        if (tabela == QLatin1String(p.tabela)) return &p;
    return nullptr;
}

// The table where every table of a walk's databases notes each row it
// writes, by a trigger of its own: the table's name and I, U or D, in the
// writer's transaction, so that what is rolled back goes from it too. Beside
// it, the rows each table held when its trigger was made.
inline const QString& tabelaDasEscritas()
{
    static const QString nome = QStringLiteral("TESTE_ESCRITAS");
    return nome;
}
inline const QString& tabelaDasLinhas()
{
    static const QString nome = QStringLiteral("TESTE_LINHAS");
    return nome;
}
inline constexpr const char* kPrefixoDosGatilhos = "TESTE_ESCRITA_";

inline QStringList tabelasDoBanco(db::Database* banco, db::Transaction* trans)
{
    db::Query q(banco, trans);
    q.setSql(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                            "AND RDB$VIEW_BLR IS NULL AND COALESCE(RDB$RELATION_TYPE, 0) = 0 AND RDB$RELATION_NAME NOT IN (:LOG, :LINHAS) "
                            "ORDER BY 1"));
    q.setParam(QStringLiteral("LOG"), tabelaDasEscritas());
    q.setParam(QStringLiteral("LINHAS"), tabelaDasLinhas());
    q.open();
    QStringList r;
    for (; !q.eof(); q.next()) r << q.field(0)->asString();
    q.close();
    return r;
}

// Gives every table of the database the trigger that notes its writes in
// the log, and notes the rows each holds now. For the template a fixture
// makes once per program, before its copies: a case's picture of the
// database then reads the log alone, not every table.
inline void vigiaEscritas(db::Database* banco, db::Transaction* trans)
{
    banco->ensureConnected();
    const QStringList tabelas = tabelasDoBanco(banco, trans);
    banco->executeImmediate(QStringLiteral("CREATE TABLE %1 (TESTE_TABELA VARCHAR(63) NOT NULL, TESTE_ACAO CHAR(1) NOT NULL)").arg(tabelaDasEscritas()),
                            trans);
    banco->executeImmediate(QStringLiteral("CREATE TABLE %1 (TESTE_TABELA VARCHAR(63) NOT NULL, TESTE_LINHAS BIGINT NOT NULL)").arg(tabelaDasLinhas()),
                            trans);
    trans->commitRetaining();
    // A table's name as a text and as a name in a statement.
    const auto texto = [](QString t) { return t.replace(QLatin1Char('\''), QStringLiteral("''")); };
    const auto nome = [](QString t) { return t.replace(QLatin1Char('"'), QStringLiteral("\"\"")); };
    for (int i = 0; i < tabelas.size(); ++i)
        banco->executeImmediate(QStringLiteral("CREATE TRIGGER %1%2 FOR \"%3\" ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 32767 AS "
                                               "BEGIN INSERT INTO %4 (TESTE_TABELA, TESTE_ACAO) VALUES ('%5', "
                                               "CASE WHEN INSERTING THEN 'I' WHEN UPDATING THEN 'U' ELSE 'D' END); END")
                                    .arg(QLatin1String(kPrefixoDosGatilhos))
                                    .arg(i)
                                    .arg(nome(tabelas[i]), tabelaDasEscritas(), texto(tabelas[i])),
                                trans);
    trans->commitRetaining();
    constexpr int kPorVez = 60;   // a statement reaches only so many tables
    for (int i = 0; i < tabelas.size(); i += kPorVez) {
        QStringList partes;
        for (const QString& t : tabelas.mid(i, kPorVez))
            partes << QStringLiteral("SELECT CAST('%1' AS VARCHAR(63)), COUNT(*) FROM \"%2\"").arg(texto(t), nome(t));
        banco->executeImmediate(QStringLiteral("INSERT INTO %1 (TESTE_TABELA, TESTE_LINHAS) ").arg(tabelaDasLinhas()) +
                                    partes.join(QStringLiteral(" UNION ALL ")),
                                trans);
    }
    trans->commitRetaining();
}

// Rows of each table of a database: their count and a number any insert,
// update or delete moves. Read in the program's own transaction, so a change
// posted and not yet committed counts. A table the log watches is in
// `tabelas` once it was written: the rows it held when its trigger was made
// (`iniciais`) and the rows it gained and lost since, with the number of
// rows written; never written, it stands as it was. Any other table (one a
// case made) is counted with the sum of the transaction numbers that wrote
// its rows. The tables a user may write in part are read whole: a print of
// each row without the columns he may change.
struct RetratoDoBanco {
    QHash<QString, QPair<qint64, qint64>> tabelas;
    QHash<QString, QStringList> linhas;
    std::shared_ptr<const QHash<QString, qint64>> iniciais;
    QPair<qint64, qint64> de(const QString& tabela) const
    {
        if (const auto it = tabelas.constFind(tabela); it != tabelas.constEnd()) return *it;
        if (iniciais)
            if (const auto it = iniciais->constFind(tabela); it != iniciais->constEnd()) return {*it, 0};
        return {0, 0};
    }
    // The tables either picture has a line for.
    QStringList nomes(const RetratoDoBanco& outro) const
    {
        QStringList r = tabelas.keys();
        for (auto it = outro.tabelas.cbegin(); it != outro.tabelas.cend(); ++it)
            if (!tabelas.contains(it.key())) r << it.key();
        return r;
    }
};

// How a picture reads a database's tables: those a user may write in part
// whole, and those the log does not watch counted and summed. The same for
// every picture of a case's databases: worked out once.
struct LeituraDoRetrato {
    std::vector<std::pair<QString, const EscritaPermitida*>> inteiras;
    QStringList somadas;
};

inline LeituraDoRetrato leituraDoRetrato(const QStringList& tabelas, const std::shared_ptr<const QHash<QString, qint64>>& vigiadas)
{
    LeituraDoRetrato r;
    for (const QString& t : tabelas) {
        if (const EscritaPermitida* p = escritaPermitida(t)) r.inteiras.emplace_back(t, p);
        else if (!vigiadas || !vigiadas->contains(t)) r.somadas << t;
    }
    return r;
}

inline RetratoDoBanco retratoDoBanco(db::Database* banco, db::Transaction* trans, const LeituraDoRetrato& leitura,
                                     const std::shared_ptr<const QHash<QString, qint64>>& vigiadas)
{
    RetratoDoBanco r;
    r.iniciais = vigiadas;
    const QStringList& somadas = leitura.somadas;
    for (const auto& [t, p] : leitura.inteiras) {
        db::Query q(banco, trans);
        q.setSql(QStringLiteral("SELECT * FROM \"%1\"").arg(t));
        q.open();
        QStringList linhas;
        for (; !q.eof(); q.next()) {
            QStringList valores;
            for (int i = 0; i < q.fieldCount(); ++i)
                if (!p->colunas.contains(q.field(i)->fieldName(), Qt::CaseInsensitive))
                    valores << q.field(i)->fieldName() + QLatin1Char('=') + q.field(i)->value().toString();
            linhas << valores.join(QLatin1Char('|'));
        }
        q.close();
        linhas.sort();
        r.linhas.insert(t, linhas);
    }
    if (vigiadas && !vigiadas->isEmpty()) {
        db::Query q(banco, trans);
        q.setSql(QStringLiteral("SELECT TESTE_TABELA, SUM(CASE TESTE_ACAO WHEN 'I' THEN 1 WHEN 'D' THEN -1 ELSE 0 END), COUNT(*) FROM %1 "
                                "GROUP BY TESTE_TABELA")
                     .arg(tabelaDasEscritas()));
        q.open();
        for (; !q.eof(); q.next()) {
            const QString t = q.field(0)->asString();
            if (const auto it = vigiadas->constFind(t); it != vigiadas->constEnd())
                r.tabelas.insert(t, {*it + q.field(1)->value().toLongLong(), q.field(2)->value().toLongLong()});
        }
        q.close();
    }
    constexpr int kPorVez = 60;   // a statement reaches only so many tables
    for (int i = 0; i < somadas.size(); i += kPorVez) {
        QStringList partes;
        for (const QString& t : somadas.mid(i, kPorVez))
            partes << QStringLiteral("SELECT CAST('%1' AS VARCHAR(63)), COUNT(*), COALESCE(SUM(RDB$RECORD_VERSION), 0) FROM \"%1\"").arg(t);
        db::Query q(banco, trans);
        q.setSql(partes.join(QStringLiteral(" UNION ALL ")));
        q.open();
        for (; !q.eof(); q.next())
            r.tabelas.insert(q.field(0)->asString().trimmed(), {q.field(1)->value().toLongLong(), q.field(2)->value().toLongLong()});
        q.close();
    }
    return r;
}

inline RetratoDoBanco retratoDoBanco(db::Database* banco, db::Transaction* trans, const QStringList& tabelas,
                                     const std::shared_ptr<const QHash<QString, qint64>>& vigiadas = {})
{
    return retratoDoBanco(banco, trans, leituraDoRetrato(tabelas, vigiadas), vigiadas);
}

// A database the program opens (its key in config.ini's [sgbd]), read in
// the program's own transaction on it, with its tables.
struct BancoDoPrograma {
    QString nome;
    db::Database* banco = nullptr;
    db::Transaction* trans = nullptr;
    QStringList tabelas;
    // Those of them the log watches (but the ones read whole), with the rows
    // each held when its trigger was made.
    std::shared_ptr<const QHash<QString, qint64>> vigiadas;
    // How a picture reads them.
    std::shared_ptr<const LeituraDoRetrato> leitura;
};

// What bancosDoPrograma reads of one database's tables: the list and the
// rows each watched table held when its trigger was made.
struct TabelasDoBanco {
    QStringList tabelas;
    std::shared_ptr<const QHash<QString, qint64>> vigiadas;
    std::shared_ptr<const LeituraDoRetrato> leitura;
};

// What moves when a table of the database is made or dropped, or a trigger
// of the log made, dropped or switched off: the tables' count and the sum
// and top of their numbers, which the engine never gives again, and the
// active triggers' count and a sum over the names of their tables. The rows
// the log's table holds are the template's: no case writes them.
inline QString marcaDasTabelas(db::Database* banco, db::Transaction* trans)
{
    db::Query q(banco, trans);
    q.setSql(QStringLiteral(
        "SELECT R.N, R.S, R.M, T.N, T.H FROM (SELECT COUNT(*) AS N, COALESCE(SUM(RDB$RELATION_ID), 0) AS S, "
        "COALESCE(MAX(RDB$RELATION_ID), 0) AS M FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
        "AND COALESCE(RDB$RELATION_TYPE, 0) = 0) R CROSS JOIN (SELECT COUNT(*) AS N, COALESCE(SUM(MOD(HASH(RDB$RELATION_NAME), 1000003)), 0) AS H "
        "FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME STARTING WITH :P AND COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0) T"));
    q.setParam(QStringLiteral("P"), QLatin1String(kPrefixoDosGatilhos));
    q.open();
    QStringList partes;
    for (int i = 0; i < q.fieldCount(); ++i) partes << q.field(i)->value().toString();
    q.close();
    return partes.join(QLatin1Char(' '));
}

// The tables of one database as its catalogue and the log's table give them.
inline TabelasDoBanco leTabelasDoBanco(db::Database* banco, db::Transaction* trans)
{
    // The tables, each with whether the log's trigger watches it, in one
    // statement: a fresh copy's first statements are costly to prepare.
    db::Query q(banco, trans);
    q.setSql(QStringLiteral("SELECT TRIM(R.RDB$RELATION_NAME), CASE WHEN EXISTS (SELECT 1 FROM RDB$TRIGGERS T "
                            "WHERE T.RDB$RELATION_NAME = R.RDB$RELATION_NAME AND T.RDB$TRIGGER_NAME STARTING WITH :P "
                            "AND COALESCE(T.RDB$TRIGGER_INACTIVE, 0) = 0) THEN 1 ELSE 0 END FROM RDB$RELATIONS R "
                            "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL AND COALESCE(R.RDB$RELATION_TYPE, 0) = 0 "
                            "ORDER BY 1"));
    q.setParam(QStringLiteral("P"), QLatin1String(kPrefixoDosGatilhos));
    q.open();
    TabelasDoBanco b;
    QSet<QString> comGatilho;
    bool temLinhas = false;
    for (; !q.eof(); q.next()) {
        const QString t = q.field(0)->asString();
        if (t == tabelaDasLinhas()) temLinhas = true;
        if (t == tabelaDasEscritas() || t == tabelaDasLinhas()) continue;
        b.tabelas << t;
        if (q.field(1)->asInteger() != 0 && !escritaPermitida(t)) comGatilho.insert(t);
    }
    q.close();
    QHash<QString, qint64> vigiadas;
    if (temLinhas) {
        db::Query linhas(banco, trans);
        linhas.setSql(QStringLiteral("SELECT TESTE_TABELA, TESTE_LINHAS FROM %1").arg(tabelaDasLinhas()));
        linhas.open();
        for (; !linhas.eof(); linhas.next())
            if (const QString t = linhas.field(0)->asString(); comGatilho.contains(t)) vigiadas.insert(t, linhas.field(1)->value().toLongLong());
        linhas.close();
    }
    b.vigiadas = std::make_shared<const QHash<QString, qint64>>(std::move(vigiadas));
    b.leitura = std::make_shared<const LeituraDoRetrato>(leituraDoRetrato(b.tabelas, b.vigiadas));
    return b;
}

// What leTabelasDoBanco read on the copies of a template, by the template's
// key, the database's and the mark of its tables then.
inline QHash<QString, TabelasDoBanco>& tabelasLidas()
{
    static QHash<QString, TabelasDoBanco> lidas;
    return lidas;
}

// Every database the installation configures: the main one and whatever
// else config.ini names (stock, financial, images ...), connected as the
// program connects them on first use. With `modelo`, the key of the
// template the case's databases are copies of (JanelasDoDemo::chaveDoModelo),
// the tables are read once for the template's copies: a later copy whose
// tables give the same mark (none made, dropped or unwatched since) takes
// that reading; one whose tables changed is read again.
inline QList<BancoDoPrograma> bancosDoPrograma(TSGBD* sgbd, const QString& modelo = QString())
{
    const std::tuple<const char*, db::Database*, db::Transaction*> todos[] = {
        {"fatura", sgbd->Fatura, sgbd->TransFatura},          {"almoxa", sgbd->Almoxa, sgbd->TransAlmoxa},
        {"financeiro", sgbd->Financeiro, sgbd->TransFinanceiro}, {"patrim", sgbd->Patrim, sgbd->TransPatrim},
        {"imagens", sgbd->Imagens, sgbd->TransImagens},       {"contabil", sgbd->Contabil, sgbd->TransContabil},
        {"cep", sgbd->CEP, sgbd->TransCEP},                   {"pacsdb", sgbd->Pacsdb, sgbd->TransPacsdb}};
    QList<BancoDoPrograma> r;
    for (const auto& [nome, banco, trans] : todos) {
        if (!banco || !trans || banco->databaseName().isEmpty()) continue;
        banco->ensureConnected();
        BancoDoPrograma b{QString::fromLatin1(nome), banco, trans, {}, {}};
        TabelasDoBanco lidas;
        if (modelo.isEmpty()) {
            lidas = leTabelasDoBanco(banco, trans);
        } else {
            const QString chave = modelo + QLatin1Char('\n') + b.nome + QLatin1Char('\n') + marcaDasTabelas(banco, trans);
            if (const auto it = tabelasLidas().constFind(chave); it != tabelasLidas().constEnd()) {
                lidas = *it;
            } else {
                lidas = leTabelasDoBanco(banco, trans);
                tabelasLidas().insert(chave, lidas);
            }
        }
        b.tabelas = lidas.tabelas;
        b.vigiadas = lidas.vigiadas;
        b.leitura = lidas.leitura;
        r.push_back(b);
    }
    return r;
}

// The picture of every database, by its key.
using RetratosDosBancos = QHash<QString, RetratoDoBanco>;

inline RetratosDosBancos retratosDosBancos(const QList<BancoDoPrograma>& bancos)
{
    RetratosDosBancos r;
    for (const BancoDoPrograma& b : bancos)
        r.insert(b.nome, b.leitura ? retratoDoBanco(b.banco, b.trans, *b.leitura, b.vigiadas) : retratoDoBanco(b.banco, b.trans, b.tabelas, b.vigiadas));
    return r;
}

inline QStringList diferencasDosBancos(const RetratoDoBanco& antes, const RetratoDoBanco& depois, const QString& prefixo = QString());

// The tables of any database that changed: the main database's by their
// names, the others' as "almoxa.PV1".
inline QStringList diferencasDosBancos(const RetratosDosBancos& antes, const RetratosDosBancos& depois)
{
    QStringList r;
    for (auto it = depois.cbegin(); it != depois.cend(); ++it)
        r << diferencasDosBancos(antes.value(it.key()), it.value(),
                               it.key() == QLatin1String("fatura") ? QString() : it.key() + QLatin1Char('.'));
    return r;
}

// The program's transactions forget what an action posted and did not commit.
inline void desfazTransacoes(const QList<BancoDoPrograma>& bancos)
{
    for (const BancoDoPrograma& b : bancos) try {
            if (b.trans->inTransaction()) b.trans->rollbackRetaining();
        } catch (...) {
        }
}

inline QStringList diferencasDosBancos(const RetratoDoBanco& antes, const RetratoDoBanco& depois, const QString& prefixo)
{
    QStringList r;
    for (const QString& t : depois.nomes(antes))
        if (antes.de(t) != depois.de(t))
            r << QStringLiteral("%1%2 (%3 linhas, eram %4)").arg(prefixo, t).arg(depois.de(t).first).arg(antes.de(t).first);
    for (auto it = depois.linhas.cbegin(); it != depois.linhas.cend(); ++it) {
        const QStringList& eram = antes.linhas.value(it.key());
        const EscritaPermitida* p = prefixo.isEmpty() ? escritaPermitida(it.key()) : nullptr;
        bool mudou = false;
        if (p && p->novas) {
            // Every row that was there is there as it was.
            for (const QString& l : eram) mudou = mudou || !it.value().contains(l);
        } else {
            mudou = eram != it.value();
        }
        if (mudou) r << QStringLiteral("%1%2 (%3 linhas, eram %4)").arg(prefixo, it.key()).arg(it.value().size()).arg(eram.size());
    }
    return r;
}

// Closes whatever modal window or pop-up menu an action opens, and tells it.
// With a printer standing in for the system's (tav::test::ImpressoraDeTeste),
// a preview is printed from before it is closed, as by a user who prints
// what he sees: what a window does once its sheet went out is done.
class FechaModais : public QObject {
public:
    FechaModais() : m_ativa(QApplication::activeWindow())
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { fecha(); });
        m_timer.start();
    }
    // A window closed leaves the activation to the one under it, as the
    // window manager does: never to a hidden window, nor to none.
    ~FechaModais()
    {
        m_timer.stop();
        QApplication::processEvents();
        QWidget* agora = QApplication::activeWindow();
        if (m_ativa && m_ativa->isVisible() && (!agora || !agora->isVisible())) {
            m_ativa->activateWindow();
            QApplication::setActiveWindow(m_ativa);
        }
    }
    // What is up now is dealt with now: a pop-up menu shown without a loop
    // of its own (QMenu::popup) is up when the action returns. Until none
    // is up, a few turns (one for each level of submenu).
    void agora()
    {
        for (int i = 0; i < 4 && QApplication::activePopupWidget(); ++i) {
            fecha();
            QApplication::processEvents();
        }
    }
    QStringList abertos;
    // The window being opened, left open though it makes itself modal.
    QPointer<QWidget> poupada;
    // A pop-up menu goes here before it is closed, once each time it is up:
    // true when it chose an item of the menu (by the menu's own keys), which
    // then closes it. It is called apart from the closer's turn, so that
    // what the item opens is closed in turn.
    std::function<bool(QMenu*)> escolheNoMenu;

private:
    void fecha()
    {
        if (QWidget* p = QApplication::activePopupWidget()) {
            auto* menu = qobject_cast<QMenu*>(p);
            if (menu && escolheNoMenu && !m_escolhidos.contains(menu)) {
                m_escolhidos.insert(menu);
                m_aEscolher.insert(menu);
                abertos << QString::fromLatin1(p->metaObject()->className());
                const QPointer<QMenu> m = menu;
                QTimer::singleShot(0, this, [this, m, menu] {
                    m_aEscolher.remove(menu);
                    if (!m || !m->isVisible()) return;
                    if (!escolheNoMenu(m) && m) m->close();
                });
                return;
            }
            // A slow turn may bring the closer's own timer before the
            // choice: the menu waits for it.
            if (menu && m_aEscolher.contains(menu)) return;
            abertos << QString::fromLatin1(p->metaObject()->className());
            p->close();
        }
        if (QWidget* m = QApplication::activeModalWidget(); m && m != poupada) {
            abertos << QString::fromLatin1(m->metaObject()->className()) + QLatin1Char(' ') + m->objectName();
            if (auto* previa = qobject_cast<report::PreviewDialog*>(m); previa && report::hasPrinterStandIn() && !previa->printed())
                previa->printDocument();
            if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
            else m->close();
        }
    }
    QPointer<QWidget> m_ativa;
    QTimer m_timer;
    QSet<QMenu*> m_escolhidos;
    QSet<QMenu*> m_aEscolher;   // handed to escolheNoMenu, its choice still to come
};

// The items of a menu a user can choose: shown, enabled, not separators.
inline QList<QAction*> itensDoMenu(QMenu* menu)
{
    QList<QAction*> r;
    if (!menu) return r;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->isVisible() && a->isEnabled()) r << a;
    return r;
}

// The datasets of the window and of the shared data modules that could
// store a row and are being edited or included now.
inline QList<db::DataSet*> conjuntosEditando(QWidget* janela)
{
    QList<db::DataSet*> todos;
    if (janela) todos += janela->findChildren<db::DataSet*>();
    if (Dados()) todos += Dados()->findChildren<db::DataSet*>();
    QList<db::DataSet*> r;
    for (db::DataSet* ds : todos)
        if (ds->active() && ds->state() != db::State::Browse && !r.contains(ds)) r << ds;
    return r;
}

// Controls a user types into, as he finds them: shown and enabled.
inline bool alcancavel(QWidget* w, QWidget* janela) { return w && w->isEnabled() && w->isVisibleTo(janela); }

// What the window that opens a dialog sets on it before showing it: a
// scale is made on the attendance it assesses, or on the patient where the
// opener has no attendance (`atendimento` 0).
inline void comoQuemAbre(QWidget* janela, int atendimento, int paciente)
{
    if (auto* escala = qobject_cast<TJanelaEscala*>(janela)) {
        escala->CodigoCPS = atendimento;
        escala->CodigoPAC = paciente;
    }
}

// Buttons that only close the window: pressed last, with the window itself.
inline bool soFecha(const QString& nome, const QString& texto)
{
    static const QRegularExpression fecha(QStringLiteral("^(sair|fechar|voltar|retornar|ok|cancelar|close)$"));
    return fecha.match(semAcento(texto)).hasMatch() || fecha.match(semAcento(nome)).hasMatch();
}

// The program as the walks open its windows: the demo database with the
// stock and financial databases of an installation beside it, rows of each
// kind the windows work on, the shared modules and lookup dialogs the
// program makes at its start, and the main window with a user logged in.
class JanelasDoDemo : public DadosFixture {
protected:
    // Every case opens the program on fresh copies of databases made once
    // per program and fixture (modelo()): the demo's with the rows
    // poeLinhas() puts in, and the log of writes on every table.
    void SetUp() override
    {
        ProgramaFixture::SetUp();
        abreProgramaComLinhas(modelo(), [this] {
            poeLinhas();
            if (HasFatalFailure()) return;
            for (const auto& [banco, trans] : {std::pair{sgbd->Fatura, sgbd->TransFatura}, std::pair{sgbd->Almoxa, sgbd->TransAlmoxa},
                                               std::pair{sgbd->Financeiro, sgbd->TransFinanceiro}})
                if (banco && trans && !banco->databaseName().isEmpty()) vigiaEscritas(banco, trans);
        });
    }
    // Made once for all the shards of the program.
    bool linhasDeTodosOsProcessos() const override { return true; }
    // The name of the fixture's databases, one for each set of rows.
    virtual QString modelo() const = 0;
    // The rows every case of the fixture finds, put in once per program on
    // the connection module alone.
    virtual void poeLinhas() {}
    QString outrosBancos() const override
    {
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\nfinanceiro=") +
               tav::test::freshDatabaseFile(QStringLiteral("financial")) + QStringLiteral("\n");
    }
    // The template the case's databases are copies of, as the fixture's
    // rows are kept under it: its name and the files it was made on.
    QString chaveDoModelo() const
    {
        const tav::test::TemplateNamesOnly soNomes;
        return modelo() + QLatin1Char('\n') + tav::test::freshDatabaseFile() + QLatin1Char('\n') + outrosBancos();
    }
    // bancosDoPrograma on the case's databases, their tables read once for
    // the template's copies.
    QList<BancoDoPrograma> bancosDoModelo() const { return bancosDoPrograma(sgbd.get(), chaveDoModelo()); }
    // The programs of the menu and of the catalogue, by the names their rights are kept under.
    QStringList programasDoMenu()
    {
        QSet<QString> programas;
        for (const menu::Item& i : menu::itens()) {
            if (!i.classe || (i.programa && !*i.programa)) continue;
            QString p = i.programa ? QString::fromUtf8(i.programa) : QString::fromUtf8(i.legenda).remove(QLatin1Char('&'));
            programas.insert(p.trimmed().left(46));
        }
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(QStringLiteral("SELECT TRIM(PROGRAMA) FROM PROGRAMASX"));
        q.open();
        for (; !q.eof(); q.next()) programas.insert(q.field(0)->asString());
        q.close();
        programas.remove(QString());
        return programas.values();
    }
    // The shared modules, the registry and the main window with `usuario`
    // logged in (his rights and the rows given already).
    void montaJanelas(int usuario)
    {
        cpsmed = std::make_unique<TDadosCPSMED>();
        setDadosCPSMED(cpsmed.get());
        financeiro = std::make_unique<TDadosFinanceiro>();
        setDadosFinanceiro(financeiro.get());
        filtro = std::make_unique<TTabFiltro>();
        setTabFiltro(filtro.get());
        filtroAlmoxa = std::make_unique<TTabFiltroAlmoxa>();
        setTabFiltroAlmoxa(filtroAlmoxa.get());
        escalas = std::make_unique<TDadosEscalas>();
        setDadosEscalas(escalas.get());
        consulta = std::make_unique<TConsulta>();
        setConsulta(consulta.get());

        RegistraJanelas(registro);
        principal = tav::test::principalLogado(registro, usuario);
    }
    void desmontaJanelas()
    {
        principal.reset();
        // The patient picker of the run keeps the statements of this test's
        // database: the next test's makes its own. A case that never opened
        // it has none, and ConsultaAPac() would make one only to delete it.
        QList<QPointer<TConsultaAPac>> seletores;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* p = qobject_cast<TConsultaAPac*>(w); p && !p->parent()) seletores << p;
        for (const QPointer<TConsultaAPac>& p : seletores) delete p.data();
        setConsulta(nullptr);
        consulta.reset();
        setDadosEscalas(nullptr);
        escalas.reset();
        setTabFiltroAlmoxa(nullptr);
        filtroAlmoxa.reset();
        setTabFiltro(nullptr);
        filtro.reset();
        setDadosFinanceiro(nullptr);
        financeiro.reset();
        setDadosCPSMED(nullptr);
        cpsmed.reset();
        setPrincipal(nullptr);
        Sessao() = TSessao();
    }
    static const menu::Item* itemDe(const QString& classe)
    {
        for (const menu::Item& i : menu::itens())
            if (i.classe && classe == QLatin1String(i.classe)) return &i;
        return nullptr;
    }

    // Rows of each kind the windows work on, beside the demo's patients: an
    // outpatient account of patient 51 with a procedure line of 60,00, a
    // 60,00 cash receipt and an APAC, its total stored as 50,00 (from before
    // a price change: computing it again changes it); an admission of his
    // with a line of 60,00 as stored, no receipts and an AIH (its number,
    // its public-system sheet and a complementary request); an exam order of
    // the account with one exam, not yet sent; his booking and his return; and a stock
    // order with one line, written by the user who looks and not printed, in
    // the stock database.
    static constexpr int kAtendimento = 901;
    static constexpr int kInternacao = 902;
    static constexpr int kNotaExame = 9301;
    void criaLinhas()
    {
        const QDate dia = QDate::currentDate();
        for (const auto& [cps, tipo, total] : {std::tuple{kAtendimento, 1, 50}, std::tuple{kInternacao, 3, 60}}) {
            executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                    "A_CODIGO1, FATURA, EMPRESA, VALORTOTAL, TOTALMATMED) "
                    "VALUES (:P0, 51, 1, :P1, 51, :P2, :P3, :P2, 1, 1, 0, 1, :P4, 0)",
                    {cps, tipo, QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(8, 0)), total});
            executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, COBRAR, QUANTIDADE, VALOR, A_MEDICOS) "
                    "VALUES (GEN_ID(GEN_CPS2, 1), :P0, 0, '10101012', 'S', 1, 60, 51)",
                    {cps});
        }
        executa("INSERT INTO RECIBO (CPS, CODIGOPAC, VALOR, FORMAP, EXCLUIDO, A_NOME, DATA) "
                "VALUES (:P0, 51, 60, '1 - Dinheiro', 'N', 'ANA CAROLINA PEREIRA', :P1)",
                {kAtendimento, QDateTime(dia, QTime(9, 0))});
        executa("INSERT INTO EXAMES1 (A_NOTAMED, CODIGOCPS, A_MEDICOS, DATAHORA, CODIGO, A_CODIGO1, TIPOVISITA, IMPRESSO) "
                "VALUES (:P0, :P1, 51, :P2, 1, 1, 'E', 'N')",
                {kNotaExame, kAtendimento, QDateTime(dia, QTime(9, 30))});
        executa("INSERT INTO EXAMES2 (SEQUENCIA, A_NOTAMED, CODIGOAMB, QTD, A_MEDICOS) VALUES (9302, :P0, '40304361', 1, 51)", {kNotaExame});
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGOPAC, PACIENTE) "
                "VALUES (9401, 51, :P0, '10:00', 1, 51, 'ANA CAROLINA PEREIRA')",
                {QDateTime(dia, QTime(0, 0))});
        // His return a week on (status 6, "Retorno").
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGOPAC, PACIENTE) "
                "VALUES (9402, 51, :P0, '10:30', 6, 51, 'ANA CAROLINA PEREIRA')",
                {QDateTime(dia.addDays(7), QTime(0, 0))});
        // The admission's AIH: its number on the account and a
        // complementary request; the outpatient account's APAC.
        executa("UPDATE CPS1 SET AIH0 = '2926100001', AIH1 = '1', SOLICITADO1 = '0303010010', CID1 = 'J18' WHERE CODIGOCPS = :P0",
                {kInternacao});
        executa("INSERT INTO CPSSUSAIH (AIH_NUM_AIH, CODIGOCPS, INDICE, USER1, DATA1) VALUES ('2926100001', :P0, 9602, 1, :P1)",
                {kInternacao, QDateTime(dia, QTime(8, 30))});
        executa("INSERT INTO AIH_EDITAVEL (INDICE, CODIGOCPS, MEDICO, CID, PROCEDIMENTO, SOLICITADO, DATASOL, USER1, DATAUSER1) "
                "VALUES (9601, :P0, 51, 'J18', '0303010010', :P1, :P1, 1, :P2)",
                {kInternacao, dia, QDateTime(dia, QTime(8, 30))});
        executa("INSERT INTO APAC (INDICE, CODIGOCPS, DATA, VALIDADE, PROFISSIONAL, PROCED1, QTDE1, CID, USER1, DATA1) "
                "VALUES (9701, :P0, :P1, :P2, 51, '0304010014', 1, 'C50', 1, :P3)",
                {kAtendimento, dia, dia.addMonths(3), QDateTime(dia, QTime(9, 15))});
        db::Query pedido(sgbd->Almoxa, sgbd->TransAlmoxa);
        pedido.setSql(QStringLiteral("INSERT INTO PV1 (NUMERO, CCUSTO, DATA, CODIGO, A_CODIGO1, IMPRESSO, NOTASAIDA, ESTOQUE, TIPOSOLPROD) "
                                     "VALUES (9501, 2, CURRENT_DATE, 5, 5, 'N', 0, 1, 1)"));
        pedido.execSQL();
        db::Query linha(sgbd->Almoxa, sgbd->TransAlmoxa);
        linha.setSql(QStringLiteral("INSERT INTO PV2 (SEQUENCIA, NUMERO, CODIGO, QUANTIDADE) VALUES (1, 9501, 18, 2)"));
        linha.execSQL();
        sgbd->TransAlmoxa->commitRetaining();
        // The generators stand where the rows left them, as the program's own inserts leave them.
        sgbd->Almoxa->executeImmediate(QStringLiteral("SET GENERATOR GEN_PV1 TO 9501"));
        executa("SET GENERATOR GEN_CPS1 TO 902");
        executa("SET GENERATOR GEN_EXAMES1 TO 9301");
        executa("SET GENERATOR GEN_AIH_EDITAVEL TO 9601");
        executa("SET GENERATOR GEN_APAC TO 9701");
    }
    // The account a window works on: the admission for the AIH's windows,
    // the outpatient account for the others.
    static int atendimentoDe(const QString& classe)
    {
        static const QStringList aih = {QStringLiteral("TFrLancaAIH"), QStringLiteral("TAihpROC"), QStringLiteral("TCIDPROC"),
                                        QStringLiteral("TCPSMotivoAIH")};
        return aih.contains(classe) ? kInternacao : kAtendimento;
    }
    static void comoQuemAbre(const QString& classe, QWidget* janela) { tav::test::comoQuemAbre(janela, atendimentoDe(classe), 51); }
    // The shared attendance, which the windows that work on "the current
    // attendance" read, on one account, its patient fixed.
    void poeNoAtendimento(int cps = kAtendimento)
    {
        db::DataSet* c = DadosAtendimento()->CPS1;
        c->close();
        c->setSqlLine(4, QStringLiteral("WHERE CODIGOCPS = %1").arg(cps));
        c->open();
        Dados()->FixaPaciente(QStringLiteral("51"));
        QApplication::processEvents();
    }
    // A window that opens on nothing shown on its row: the attendance
    // window on the shared attendance (reopened after the window's own
    // opening), the stock order window on the last order (its "Último").
    // The others open on the last row of their kind or on the shared
    // attendance by themselves.
    void posiciona(const QString& classe, QWidget* janela)
    {
        if (!janela) return;
        if (classe == QLatin1String("TCad_CPS")) poeNoAtendimento(atendimentoDe(classe));
        if (classe == QLatin1String("TCad_PV"))
            if (auto* ultimo = janela->findChild<QAbstractButton*>(QStringLiteral("Ultimo"))) {
                FechaModais fecha;
                ultimo->click();
                QApplication::processEvents();
            }
    }
    // The attendance window opened by its menu item, on the account.
    QPointer<TCad_CPS> abreAtendimento(int cps)
    {
        mensagens->clear();
        QPointer<QWidget> w = principal->ExecutaItemMenu(QStringLiteral("Opcao137"));
        QApplication::processEvents();
        auto* j = qobject_cast<TCad_CPS*>(w.data());
        if (!j && w) j = w->findChild<TCad_CPS*>();
        poeNoAtendimento(cps);
        return j;
    }

    ui::WindowRegistry registro;
    std::unique_ptr<TDadosCPSMED> cpsmed;
    std::unique_ptr<TDadosFinanceiro> financeiro;
    std::unique_ptr<TTabFiltro> filtro;
    std::unique_ptr<TTabFiltroAlmoxa> filtroAlmoxa;
    std::unique_ptr<TDadosEscalas> escalas;
    std::unique_ptr<TConsulta> consulta;
    std::unique_ptr<TPrincipal> principal;
    // Answers the program's messages.
    std::unique_ptr<ScriptedMessages> mensagens;
};

}  // namespace tav::test
