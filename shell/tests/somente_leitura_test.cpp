// Every window of the registry as a user who may only look: each include,
// change, delete, copy, grant and enrol action a window offers, pressed
// whether its control is enabled or not, is refused with the rights message
// and leaves every row of the database as it was.
#include <gtest/gtest.h>

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>
#include <exception>
#include <functional>
#include <memory>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/tests/PrincipalLogado.h"
#include "shell/Janelas.h"
#include "shell/MenuPrincipal.h"
#include "shell/xPrincipal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/WindowChecks.h"

using tav::test::ScriptedMessages;
using tav::test::s;

namespace {

constexpr int kLeituraUsuario = 5;   // the user who may only look

// What an action's text or object name says it does: include, change,
// delete, copy, grant or enrol. Compared without accents and case.
QString leituraSemAcento(QString t)
{
    t.remove(QLatin1Char('&'));
    t = t.normalized(QString::NormalizationForm_D);
    QString r;
    for (QChar c : t)
        if (c.category() != QChar::Mark_NonSpacing) r += c;
    return r.toLower().simplified();
}

bool leituraMudaDados(const QString& nome, const QString& texto)
{
    static const QRegularExpression acao(QStringLiteral(
        "\\b(inclu\\w*|nov[oa]|adicion\\w*|inser\\w*|alter\\w*|edit\\w*|exclu\\w*|apag\\w*|delet\\w*|remov\\w*|retir\\w*|"
        "copi\\w*|duplic\\w*|trav\\w*|conced\\w*|total s|cadastr\\w* digital|digital|gerar cadastro\\w*|colocar como modelo)\\b"));
    static const QRegularExpression porNome(QStringLiteral("(inclu|alter|exclu|copi|apag|digital|novo|nova)"));
    return acao.match(leituraSemAcento(texto)).hasMatch() || porNome.match(leituraSemAcento(nome)).hasMatch();
}

// Controls whose words look like a change but only show, look up or use
// the clipboard: the editor of a control's properties, the finger that
// finds a patient, the list of an account's deleted items, the copy of
// selected text, the appointment list's "Mostrar Agendas Travadas".
bool leituraSoOlha(const QString& nome)
{
    static const QStringList nomes = {QStringLiteral("ExibirPropriedades"), QStringLiteral("ActIdentificaDigital"),
                                      QStringLiteral("SpeedButton63"), QStringLiteral("CopiaatendimentoMdico1"),
                                      QStringLiteral("BotaoCopiarImagem"), QStringLiteral("BoxVazias")};
    return nomes.contains(nome);
}

// Actions a user may take on his own record without the right, after giving
// his password again (enrolling his own finger): the password, not the
// right, refuses them, with a message of its own.
bool leituraDoProprio(const QString& nome) { return nome == QLatin1String("BotaoDigital"); }

// Windows where every user acts only on what is his own (his internal mail,
// his own user row): no program's rights rule them, and their own tests show
// that they reach nothing of anyone else's.
bool leituraJanelaDoProprio(const QString& classe) { return classe == QLatin1String("TMudarDados"); }

// Rows of each table of the main database: their count and the sum of the
// transaction numbers that wrote them, which any insert, update or delete
// moves. Read in the program's own transaction, so a change posted and not
// yet committed counts.
using LeituraRetrato = QHash<QString, QPair<qint64, qint64>>;

LeituraRetrato leituraRetrato(db::Database* banco, db::Transaction* trans, const QStringList& tabelas)
{
    LeituraRetrato r;
    constexpr int kPorVez = 60;   // a statement reaches only so many tables
    for (int i = 0; i < tabelas.size(); i += kPorVez) {
        QStringList partes;
        for (const QString& t : tabelas.mid(i, kPorVez))
            partes << QStringLiteral("SELECT CAST('%1' AS VARCHAR(63)), COUNT(*), COALESCE(SUM(RDB$RECORD_VERSION), 0) FROM \"%1\"").arg(t);
        db::Query q(banco, trans);
        q.setSql(partes.join(QStringLiteral(" UNION ALL ")));
        q.open();
        for (; !q.eof(); q.next())
            r.insert(q.field(0)->asString().trimmed(), {q.field(1)->value().toLongLong(), q.field(2)->value().toLongLong()});
        q.close();
    }
    return r;
}

QStringList leituraTabelas(db::Database* banco, db::Transaction* trans)
{
    db::Query q(banco, trans);
    q.setSql(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                            "AND RDB$VIEW_BLR IS NULL AND COALESCE(RDB$RELATION_TYPE, 0) = 0 ORDER BY 1"));
    q.open();
    QStringList r;
    for (; !q.eof(); q.next()) r << q.field(0)->asString();
    q.close();
    return r;
}

QStringList leituraDiferencas(const LeituraRetrato& antes, const LeituraRetrato& depois)
{
    QStringList r;
    for (auto it = depois.cbegin(); it != depois.cend(); ++it)
        if (antes.value(it.key()) != it.value())
            r << QStringLiteral("%1 (%2 linhas, eram %3)").arg(it.key()).arg(it.value().first).arg(antes.value(it.key()).first);
    return r;
}

// Closes whatever modal window or pop-up menu an action opens, and tells it.
class LeituraFechaModais : public QObject {
public:
    LeituraFechaModais()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { fecha(); });
        m_timer.start();
    }
    QStringList abertos;

private:
    void fecha()
    {
        if (QWidget* p = QApplication::activePopupWidget()) {
            abertos << QString::fromLatin1(p->metaObject()->className());
            p->close();
        }
        if (QWidget* m = QApplication::activeModalWidget()) {
            abertos << QString::fromLatin1(m->metaObject()->className()) + QLatin1Char(' ') + m->objectName();
            if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
            else m->close();
        }
    }
    QTimer m_timer;
};

// The checks of one window as a user who may only look.
class AcoesSomenteLeitura : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, EXPIRA, BARRAPROG, SOLICITASENHA) "
                "VALUES (:P0, 'VISITA', 'VISITA', 'S', :P1, 'S', 'N')",
                {kLeituraUsuario, QDate::currentDate().addYears(1)});
        mensagens = std::make_unique<ScriptedMessages>();
        mensagens->allowAny(ui::Answer::Yes);
    }
    void TearDown() override
    {
        mensagens.reset();
        DadosFixture::TearDown();
    }

    // Each include, change, delete, copy, grant and enrol action of the
    // window, pressed: one line for each that was not refused with the
    // rights message, or that changed a row, left a dataset editing or
    // opened a window.
    QStringList confereAcoes(QWidget* aberta, const QString& classe)
    {
        QStringList falhas;
        const QPointer<QWidget> janela = aberta;
        if (!janela) return falhas;
        if (tabelas.isEmpty()) tabelas = leituraTabelas(sgbd->Fatura, sgbd->TransFatura);
        for (QMenu* m : janela->findChildren<QMenu*>()) Q_EMIT m->aboutToShow();

        struct Alvo {
            QPointer<QObject> objeto;
            QString descricao;
            // A key of the window (F-keys and the like): what it does is not
            // told by a text, so only a change of data or editing counts.
            bool tecla = false;
        };
        std::vector<Alvo> alvos;
        QSet<QObject*> vistos;
        for (QAbstractButton* b : janela->findChildren<QAbstractButton*>())
            if (leituraMudaDados(b->objectName(), b->text() + QLatin1Char(' ') + b->toolTip()) && !vistos.contains(b)) {
                vistos.insert(b);
                alvos.push_back({b, QStringLiteral("%1 \"%2\"").arg(b->objectName(), b->text())});
            }
        for (QAction* a : janela->findChildren<QAction*>())
            if (!a->isSeparator() && !a->menu() && leituraMudaDados(a->objectName(), a->text()) && !vistos.contains(a)) {
                vistos.insert(a);
                alvos.push_back({a, QStringLiteral("%1 \"%2\"").arg(a->objectName(), a->text())});
            }
        for (QAction* a : janela->findChildren<QAction*>())
            if (!a->shortcut().isEmpty() && !a->menu() && !vistos.contains(a)) {
                vistos.insert(a);
                alvos.push_back({a, QStringLiteral("%1 %2").arg(a->objectName(), a->shortcut().toString()), true});
            }
        for (QShortcut* k : janela->findChildren<QShortcut*>())
            if (!vistos.contains(k)) {
                vistos.insert(k);
                alvos.push_back({k, QStringLiteral("tecla %1").arg(k->key().toString()), true});
            }

        for (const Alvo& alvo : alvos) {
            if (!alvo.objeto) continue;
            // What was editing before the action is not the action's.
            QSet<db::DataSet*> jaEditando;
            const auto editandoAgora = [&janela] {
                QList<db::DataSet*> r;
                if (janela) r += janela->findChildren<db::DataSet*>();
                if (Dados()) r += Dados()->findChildren<db::DataSet*>();
                QList<db::DataSet*> editando;
                for (db::DataSet* ds : r)
                    if (ds->active() && ds->state() != db::State::Browse) editando << ds;
                return editando;
            };
            for (db::DataSet* ds : editandoAgora()) jaEditando.insert(ds);
            // What the user can press: refused in so many words.
            bool aoAlcance = false;
            if (auto* b = qobject_cast<QAbstractButton*>(alvo.objeto.data())) aoAlcance = b->isEnabled() && b->isVisibleTo(janela);
            else if (auto* a = qobject_cast<QAction*>(alvo.objeto.data())) aoAlcance = a->isEnabled() && !alvo.tecla;
            const QString nomeDoAlvo = alvo.objeto->objectName();
            const LeituraRetrato antes = leituraRetrato(sgbd->Fatura, sgbd->TransFatura, tabelas);
            mensagens->clear();
            QStringList abertos;
            {
                LeituraFechaModais fecha;
                try {
                    // Pressed as a handler sees it, whatever enabled the control.
                    if (auto* b = qobject_cast<QAbstractButton*>(alvo.objeto.data())) Q_EMIT b->clicked(false);
                    else if (auto* a = qobject_cast<QAction*>(alvo.objeto.data())) Q_EMIT a->triggered(false);
                    else if (auto* k = qobject_cast<QShortcut*>(alvo.objeto.data())) Q_EMIT k->activated();
                } catch (const std::exception& e) {
                    falhas << QStringLiteral("%1 %2: exceção %3").arg(classe, alvo.descricao, QString::fromUtf8(e.what()));
                } catch (...) {
                }
                QApplication::processEvents();
                abertos = fecha.abertos;
            }
            QStringList motivos;
            const QStringList mudou = leituraDiferencas(antes, leituraRetrato(sgbd->Fatura, sgbd->TransFatura, tabelas));
            if (!mudou.isEmpty()) motivos << QStringLiteral("mudou ") + mudou.join(QStringLiteral(", "));
            QStringList editando;
            for (db::DataSet* ds : editandoAgora())
                if (!jaEditando.contains(ds)) {
                    editando << ds->objectName();
                    try {
                        ds->cancel();
                    } catch (...) {
                    }
                }
            if (!editando.isEmpty()) motivos << QStringLiteral("pôs em edição ") + editando.join(QStringLiteral(", "));
            if (!abertos.isEmpty() && !alvo.tecla) motivos << QStringLiteral("abriu ") + abertos.join(QStringLiteral(", "));
            bool recusou = false;
            for (const auto& m : mensagens->seen())
                // The rights messages: "Você não tem permissão para …" and the
                // administration windows' "Usuário não tem acesso para …".
                if (m.text.contains(QStringLiteral("permiss"), Qt::CaseInsensitive) ||
                    m.text.contains(QStringLiteral("não tem acesso para"), Qt::CaseInsensitive))
                    recusou = true;
            if (leituraDoProprio(nomeDoAlvo) && !mensagens->seen().empty()) recusou = true;
            if (aoAlcance && !recusou && !leituraSoOlha(nomeDoAlvo)) motivos << QStringLiteral("habilitada");
            if (!motivos.isEmpty() && !recusou)
                motivos << (mensagens->seen().empty() ? QStringLiteral("sem mensagem")
                                                      : QStringLiteral("disse \"%1\"").arg(mensagens->transcript().simplified()));
            if (!motivos.isEmpty()) falhas << QStringLiteral("%1 %2: %3").arg(classe, alvo.descricao, motivos.join(QStringLiteral("; ")));
            // The program's own transaction forgets what a failed action posted.
            try {
                sgbd->TransFatura->rollbackRetaining();
            } catch (...) {
            }
        }
        return falhas;
    }

    std::unique_ptr<ScriptedMessages> mensagens;
    QStringList tabelas;
};

}  // namespace

// The check itself catches a handler that changes a row without asking for
// the right, and passes one that asks.
TEST_F(AcoesSomenteLeitura, UmaAcaoSemConferirODireitoEApanhada)
{
    QWidget janela;
    auto* excluir = new QPushButton(QStringLiteral("Excluir"), &janela);
    excluir->setObjectName(QStringLiteral("Excluir"));
    excluir->setEnabled(false);
    QObject::connect(excluir, &QPushButton::clicked, &janela, [this] {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(QStringLiteral("DELETE FROM USUARIOS WHERE CODIGO = :C"));
        q.setParam(QStringLiteral("C"), kLeituraUsuario);
        q.execSQL();
    });
    auto* incluir = new QPushButton(QStringLiteral("Incluir"), &janela);
    incluir->setObjectName(QStringLiteral("Incluir"));
    QObject::connect(incluir, &QPushButton::clicked, &janela,
                     [] { ui::warning(QStringLiteral("Você não tem permissão para Incluir!")); });
    const QStringList falhas = confereAcoes(&janela, QStringLiteral("Plantada"));
    ASSERT_EQ(falhas.size(), 1) << s(falhas.join(QLatin1Char('\n')));
    EXPECT_TRUE(falhas[0].startsWith(QStringLiteral("Plantada Excluir"))) << s(falhas[0]);
    EXPECT_TRUE(falhas[0].contains(QStringLiteral("mudou USUARIOS"))) << s(falhas[0]);
    EXPECT_TRUE(falhas[0].contains(QStringLiteral("sem mensagem"))) << s(falhas[0]);
    // The planted delete was undone with the program's transaction.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM USUARIOS WHERE CODIGO = :P0", {kLeituraUsuario}).toInt(), 1);
}

namespace {

// Every registered window, opened as the user who may only look.
class JanelasSomenteLeitura : public AcoesSomenteLeitura {
protected:
    void SetUp() override
    {
        AcoesSomenteLeitura::SetUp();
        // A right to look at every program of the menu and of the catalogue.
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
        vistos = programas.values();
        concedeVer();

        RegistraJanelas(registro);
        principal = tav::test::principalLogado(registro, kLeituraUsuario);
    }
    void TearDown() override
    {
        principal.reset();
        setPrincipal(nullptr);
        Sessao() = TSessao();
        AcoesSomenteLeitura::TearDown();
    }
    // The right to look at every program, and nothing else: put back when
    // a window's action took it (the access control's own delete, say).
    void concedeVer()
    {
        if (valor("SELECT COUNT(*) FROM ACESSOSM WHERE OPERADOR = :P0 AND INCLUIR = 'N' AND ALTERAR = 'N' AND EXCLUIR = 'N'",
                  {kLeituraUsuario}).toInt() == vistos.size() &&
            valor("SELECT COUNT(*) FROM ACESSOSM WHERE OPERADOR = :P0", {kLeituraUsuario}).toInt() == vistos.size())
            return;
        executa("DELETE FROM ACESSOSM WHERE OPERADOR = :P0", {kLeituraUsuario});
        for (const QString& p : vistos)
            executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (:P0, :P1, 'N', 'N', 'N', 'N')",
                    {kLeituraUsuario, p});
        if (DadosUsuarios()->Acesso->active()) CarregaAcessos(kLeituraUsuario);
    }
    static const menu::Item* itemDe(const QString& classe)
    {
        for (const menu::Item& i : menu::itens())
            if (i.classe && classe == QLatin1String(i.classe)) return &i;
        return nullptr;
    }

    ui::WindowRegistry registro;
    std::unique_ptr<TPrincipal> principal;
    QStringList vistos;   // the programs the user may look at
};

}  // namespace

TEST_F(JanelasSomenteLeitura, NenhumaAcaoDeQuemSoVeMudaOBanco)
{
    ASSERT_EQ(s(Sessao().UsuarioEmUso.trimmed()), "5");
    ASSERT_FALSE(registro.classNames().isEmpty());
    QStringList falhas;
    for (const QString& classe : registro.classNames()) {
        SCOPED_TRACE(s(classe));
        if (leituraJanelaDoProprio(classe)) continue;
        concedeVer();
        const menu::Item* item = itemDe(classe);
        if (item && item->abertura == menu::Abertura::Filha) {
            mensagens->clear();
            QPointer<QWidget> janela = principal->ExecutaItemMenu(QLatin1String(item->nome));
            QApplication::processEvents();
            if (!janela) {
                falhas << classe + QStringLiteral(": não abriu para quem pode ver: ") + mensagens->transcript().simplified();
                continue;
            }
            falhas << confereAcoes(janela, classe);
            principal->closeActiveChild();
        } else {
            std::unique_ptr<QWidget> janela;
            {
                LeituraFechaModais fecha;
                janela.reset(registro.factory(classe)());
                ASSERT_TRUE(janela);
                janela->show();
                QApplication::processEvents();
            }
            falhas << confereAcoes(janela.get(), classe);
        }
        QApplication::processEvents();
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.size() << " ações:\n" << s(falhas.join(QLatin1Char('\n')));
}
