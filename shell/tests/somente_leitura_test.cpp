// Every window of the registry as a user who may only look: each include,
// change, delete, copy, grant and enrol action a window offers, pressed
// whether its control is enabled or not, is refused with the rights message
// and leaves every row of the database as it was. Then the user types into
// every control that takes typing, presses every enabled button and action
// and the save keys, and closes the window answering "Sim": no row changes
// anywhere, and no dataset comes into editing by typing.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QHash>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "billing_reports/DadosFinanceiro.h"
#include "clinical_documents/DadosCPSMED.h"
#include "attendance/Cad_CPS.h"
#include "attendance/xFormQuestao.h"
#include "billing_reports/ControleRecibos.h"
#include "data/Acessos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosInternacao.h"
#include "data/Parametros.h"
#include "exams/Cad_NotaExame.h"
#include "exams/MatMedNotaExame.h"
#include "data/Arquivos.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/DataFixture.h"
#include "lookups/Consulta.h"
#include "patients/ConsultaAPac.h"
#include "lookups/TabFiltro.h"
#include "nursing/DadosEscalas.h"
#include "pharmacy/TabFiltroAlmoxa.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/NomesControles.h"
#include "platform/ui/SettleLines.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/tests/PercursoJanelas.h"
#include "shell/tests/PrincipalLogado.h"
#include "shell/Janelas.h"
#include "shell/MenuPrincipal.h"
#include "shell/xPrincipal.h"
#include "tests/support/ImpressoraDeTeste.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowChecks.h"

using tav::test::ScriptedMessages;
using tav::test::s;
using namespace tav::test;

namespace {

constexpr int kLeituraUsuario = 5;   // the user who may only look

// What an action's text or object name says it does: include, change,
// delete, copy, grant or enrol. Compared without accents and case.
bool leituraMudaDados(const QString& nome, const QString& texto)
{
    static const QRegularExpression acao(QStringLiteral(
        "\\b(inclu\\w*|nov[oa]|adicion\\w*|inser\\w*|alter\\w*|edit\\w*|exclu\\w*|apag\\w*|delet\\w*|remov\\w*|retir\\w*|"
        "copi\\w*|duplic\\w*|trav\\w*|conced\\w*|total s|cadastr\\w* digital|digital|gerar cadastro\\w*|colocar como modelo)\\b"));
    static const QRegularExpression porNome(QStringLiteral("(inclu|alter|exclu|copi|apag|digital|novo|nova)"));
    // "(*Novo*)" in a hint marks a print's new layout, not a new row.
    QString t = semAcento(texto);
    t.remove(QStringLiteral("(*Novo*)"), Qt::CaseInsensitive);
    return acao.match(t).hasMatch() || porNome.match(semAcento(nome)).hasMatch();
}

// Controls whose words look like a change but only show, look up or use
// the clipboard: the editor of a control's properties, the finger that
// finds a patient, the list of an account's deleted items, the copy of
// selected text, the appointment list's "Mostrar Agendas Travadas", the
// production report's page-break box ("w_PulaPagina" reads as "apag"), the
// finger that confirms a signer ("Digital" of the signature confirmation),
// the CID lookup's "meus Favoritos" (the professional's own list, kept as
// his preference: CIDPROF below).
bool leituraSoOlha(const QString& nome)
{
    static const QStringList nomes = {QStringLiteral("ExibirPropriedades"), QStringLiteral("ActIdentificaDigital"),
                                      QStringLiteral("SpeedButton63"), QStringLiteral("CopiaatendimentoMdico1"),
                                      QStringLiteral("BotaoCopiarImagem"), QStringLiteral("BoxVazias"),
                                      QStringLiteral("w_PulaPagina"), QStringLiteral("sbDigital"),
                                      QStringLiteral("BotaoFavorito")};
    return nomes.contains(nome);
}

// Actions a user may take on his own record without the right, after giving
// his password again (enrolling his own finger): the password, not the
// right, refuses them, with a message of its own.
bool leituraDoProprio(const QString& nome) { return nome == QLatin1String("BotaoDigital"); }

// Windows where every user acts only on what is his own (his internal mail,
// his own user row, his password and personal data the main window asks him
// to bring up to date): no program's rights rule them, and their own tests
// show that they reach nothing of anyone else's.
bool leituraJanelaDoProprio(const QString& classe)
{
    static const QStringList classes = {QStringLiteral("TMudarDados"), QStringLiteral("TAlteraSenha"), QStringLiteral("TAtualizarDados")};
    return classes.contains(classe);
}

// Types into every control of the window that takes typing, through its
// keys: line edits and memos take a text and lose the focus, combos move to
// their next item (an editable one takes a text), check boxes are toggled by
// the space bar, and the first line of each grid takes a text in its first
// columns, ended by Return. Returns what was typed into.
int leituraDigita(QWidget* janela)
{
    QList<QPointer<QWidget>> alvos;
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        if (!alcancavel(w, janela)) continue;
        // The edit inside a combo or a spin box is typed as part of it.
        if (qobject_cast<QLineEdit*>(w) && (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
            continue;
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QCheckBox*>(w) || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractSpinBox*>(w))
            alvos << w;
    }
    const auto sai = [](QWidget* w) {
        if (w && w->hasFocus()) w->clearFocus();
        QApplication::processEvents();
    };
    int digitados = 0;
    for (const QPointer<QWidget>& alvo : alvos) {
        // An earlier control may have closed the window, hidden a page or
        // disabled this one.
        if (!alvo || !alcancavel(alvo, janela)) continue;
        QWidget* w = alvo;
        ++digitados;
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            if (le->isReadOnly()) continue;
            le->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(le, QStringLiteral("7A"));
            sai(le);
        } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
            if (te->isReadOnly()) continue;
            te->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(te->viewport(), QStringLiteral("7A"));
            sai(te);
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
            if (pe->isReadOnly()) continue;
            pe->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(pe->viewport(), QStringLiteral("7A"));
            sai(pe);
        } else if (auto* sp = qobject_cast<QAbstractSpinBox*>(w)) {
            if (sp->isReadOnly()) continue;
            sp->setFocus(Qt::TabFocusReason);
            QTest::keyClick(sp, Qt::Key_Up);
            QTest::keyClicks(sp, QStringLiteral("7"));
            sai(sp);
        } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
            cb->setFocus(Qt::TabFocusReason);
            if (cb->isEditable() && cb->lineEdit()) QTest::keyClicks(cb->lineEdit(), QStringLiteral("7A"));
            else QTest::keyClick(cb, cb->currentIndex() + 1 < cb->count() ? Qt::Key_Down : Qt::Key_Up);
            sai(cb);
        } else if (auto* caixa = qobject_cast<QCheckBox*>(w)) {
            caixa->setFocus(Qt::TabFocusReason);
            QTest::keyClick(caixa, Qt::Key_Space);
            sai(caixa);
        } else if (auto* grade = qobject_cast<QAbstractItemView*>(w)) {
            QAbstractItemModel* m = grade->model();
            if (!m) continue;
            grade->setFocus(Qt::TabFocusReason);
            if (m->rowCount() == 0) {
                QTest::keyClicks(grade, QStringLiteral("7"));
            } else {
                constexpr int kColunas = 6;   // a line's first columns are enough
                for (int c = 0, feitas = 0; alvo && c < m->columnCount() && feitas < kColunas; ++c) {
                    if (auto* t = qobject_cast<QTableView*>(grade); t && t->isColumnHidden(c)) continue;
                    ++feitas;
                    grade->setCurrentIndex(m->index(0, c));
                    QTest::keyClicks(grade, QStringLiteral("7"));
                    QWidget* editor = QApplication::focusWidget();
                    QTest::keyClick(editor && editor != grade && alvo && alvo->isAncestorOf(editor) ? editor : grade, Qt::Key_Return);
                    QApplication::processEvents();
                }
            }
            if (alvo) sai(alvo);
        }
    }
    return digitados;
}

// The keys that save in the system's windows, pressed where the focus is.
void leituraTeclasDeGravar(QWidget* janela)
{
    const QList<QKeyCombination> teclas = {
        QKeyCombination(Qt::ControlModifier, Qt::Key_G), QKeyCombination(Qt::Key_F2),  QKeyCombination(Qt::Key_F3),
        QKeyCombination(Qt::Key_F4),                     QKeyCombination(Qt::Key_F5),  QKeyCombination(Qt::Key_F6),
        QKeyCombination(Qt::Key_F7),                     QKeyCombination(Qt::Key_F8),  QKeyCombination(Qt::Key_F9),
        QKeyCombination(Qt::Key_F10),                    QKeyCombination(Qt::Key_F11), QKeyCombination(Qt::Key_F12),
        QKeyCombination(Qt::Key_Return),                 QKeyCombination(Qt::Key_Insert)};
    const QPointer<QWidget> alvo = janela;
    for (const QKeyCombination& k : teclas) {
        if (!alvo) return;
        QWidget* foco = QApplication::focusWidget();
        if (!foco || (foco != alvo && !alvo->isAncestorOf(foco))) {
            alvo->setFocus(Qt::OtherFocusReason);
            foco = alvo;
        }
        QTest::keyClick(foco, k.key(), k.keyboardModifiers());
        QApplication::processEvents();
    }
}

// Presses every enabled button and every enabled action of the window, as
// the user can (a button shown, an action enabled). With `cada`, each press
// goes through it, by the control's name.
void leituraPressionaTudo(QWidget* janela, const std::function<void(const QString&, const std::function<void()>&)>& cada = {})
{
    QList<QPointer<QObject>> alvos;
    for (QAbstractButton* b : janela->findChildren<QAbstractButton*>())
        if (alcancavel(b, janela) && !soFecha(b->objectName(), b->text()) && !qobject_cast<QCheckBox*>(b)) alvos << b;
    for (QAction* a : janela->findChildren<QAction*>())
        if (a->isEnabled() && !a->isSeparator() && !a->menu() && !soFecha(a->objectName(), a->text())) alvos << a;
    for (const QPointer<QObject>& alvo : alvos) {
        if (!alvo) continue;
        const auto pressiona = [&alvo, janela] {
            if (auto* b = qobject_cast<QAbstractButton*>(alvo.data())) {
                if (alcancavel(b, janela)) b->click();
            } else if (auto* a = qobject_cast<QAction*>(alvo.data())) {
                if (a->isEnabled()) a->trigger();
            }
            QApplication::processEvents();
        };
        if (cada) cada(alvo->objectName(), pressiona);
        else pressiona();
    }
}

// The checks of one window as a user who may only look.
class AcoesSomenteLeitura : public tav::test::JanelasDoDemo {
protected:
    void SetUp() override
    {
        JanelasDoDemo::SetUp();
        if (HasFatalFailure()) return;
        criaDados();
        mensagens = std::make_unique<ScriptedMessages>();
        mensagens->allowAny(ui::Answer::Yes);
        impressora = std::make_unique<ImpressoraDeTeste>();
    }
    QString modelo() const override { return QStringLiteral("leitura"); }
    void poeLinhas() override
    {
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, EXPIRA, BARRAPROG, SOLICITASENHA) "
                "VALUES (:P0, 'VISITA', 'VISITA', 'S', :P1, 'S', 'N')",
                {kLeituraUsuario, QDate::currentDate().addYears(1)});
    }
    void TearDown() override
    {
        impressora.reset();
        mensagens.reset();
        JanelasDoDemo::TearDown();
    }
    // The printer, which takes every job.
    std::unique_ptr<ImpressoraDeTeste> impressora;

    // Each include, change, delete, copy, grant and enrol action of the
    // window, pressed: one line for each that was not refused with the
    // rights message, or that changed a row, left a dataset editing or
    // opened a window. Then each of its prints (confereImpressoes).
    QStringList confereAcoes(QWidget* aberta, const QString& classe)
    {
        QStringList falhas;
        const QPointer<QWidget> janela = aberta;
        if (!janela) return falhas;
        if (bancos.isEmpty()) bancos = bancosDoModelo();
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

        // The databases as the last action left them, when it changed
        // nothing and left nothing editing: the next action's picture before
        // it (nothing runs between the two), not taken again.
        std::optional<RetratosDosBancos> comoFicou;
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
            const RetratosDosBancos antes = comoFicou ? std::move(*comoFicou) : retratosDosBancos(bancos);
            comoFicou.reset();
            mensagens->clear();
            QStringList abertos;
            {
                FechaModais fecha;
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
            RetratosDosBancos depois = retratosDosBancos(bancos);
            const QStringList mudou = diferencasDosBancos(antes, depois);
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
            if (!abertos.isEmpty() && !alvo.tecla && !leituraSoOlha(nomeDoAlvo)) motivos << QStringLiteral("abriu ") + abertos.join(QStringLiteral(", "));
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
            // The program's own transactions forget what a failed action posted.
            desfazTransacoes(bancos);
            if (mudou.isEmpty() && editando.isEmpty()) comoFicou = std::move(depois);
        }
        falhas << confereImpressoes(janela, classe);
        return falhas;
    }

    // Each print control of the window (ui::isPrintControl: a button or
    // action that says "Imprimir", "Impressão" or "Printer", a Ctrl+I key),
    // pressed as its handler sees it, whatever enabled it, and each item of
    // a menu it pops up, chosen in the menu (an item of a submenu through
    // it): the printer takes every job and each preview is printed from and
    // closed. A print may be refused or say anything; one line for each that
    // changed a row of any database or put a dataset into editing.
    QStringList confereImpressoes(QWidget* aberta, const QString& classe)
    {
        QStringList falhas;
        const QPointer<QWidget> janela = aberta;
        if (!janela) return falhas;
        struct Controle {
            QPointer<QObject> objeto;
            QString descricao;
            // Ctrl+I typed where the focus is: the window's own key (its
            // key handler, an action's shortcut), where no shortcut has it.
            bool tecla = false;
        };
        std::vector<Controle> controles;
        bool temCtrlI = false;
        for (QObject* o : janela->findChildren<QObject*>()) {
            if (!ui::isPrintControl(o)) continue;
            QString descricao;
            if (auto* b = qobject_cast<QAbstractButton*>(o)) descricao = QStringLiteral("%1 \"%2\"").arg(b->objectName(), b->text());
            else if (auto* a = qobject_cast<QAction*>(o)) descricao = QStringLiteral("%1 \"%2\"").arg(a->objectName(), a->text());
            else if (auto* k = qobject_cast<QShortcut*>(o)) descricao = QStringLiteral("tecla %1").arg(k->key().toString());
            if (auto* k = qobject_cast<QShortcut*>(o); k && k->key() == QKeySequence(Qt::CTRL | Qt::Key_I)) temCtrlI = true;
            controles.push_back({o, descricao});
        }
        if (!temCtrlI) controles.push_back({janela.data(), QStringLiteral("Ctrl+I"), true});
        const auto pressiona = [&janela](const Controle& c) {
            QObject* controle = c.objeto;
            if (c.tecla) {
                QWidget* foco = QApplication::focusWidget();
                if (!foco || (foco != janela && !janela->isAncestorOf(foco))) foco = janela;
                QTest::keyClick(foco, Qt::Key_I, Qt::ControlModifier);
            } else if (auto* b = qobject_cast<QAbstractButton*>(controle)) {
                // A button that holds its menu shows it when pressed.
                auto* comMenu = qobject_cast<QPushButton*>(b);
                if (comMenu && comMenu->menu()) comMenu->showMenu();
                else Q_EMIT b->clicked(false);
            } else if (auto* a = qobject_cast<QAction*>(controle)) {
                Q_EMIT a->triggered(false);
            } else if (auto* k = qobject_cast<QShortcut*>(controle)) {
                Q_EMIT k->activated();
            }
        };
        for (const Controle& c : controles) {
            const QPointer<QObject> controle = c.objeto;
            const QString& descricao = c.descricao;
            if (!controle || !janela) continue;
            // The items of the menu the control pops up, each as the indexes
            // of its way down from the menu.
            QList<QList<int>> itens;
            const auto passo = [&](const QString& nome, const QList<int>& caminho, bool anota) {
                // A menu an earlier press left up is not this control's.
                for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i) QApplication::activePopupWidget()->close();
                int nivel = 0;
                falhas << confereUmPasso(
                    janela, classe, nome,
                    [&] {
                        if (controle && janela) pressiona(c);
                    },
                    [&](FechaModais& fecha) {
                        fecha.escolheNoMenu = [&](QMenu* menu) {
                            const QList<QAction*> opcoes = itensDoMenu(menu);
                            if (anota && nivel == 0) {
                                for (int i = 0; i < opcoes.size(); ++i) {
                                    QMenu* sub = opcoes[i]->menu();
                                    if (!sub) {
                                        itens << QList<int>{i};
                                        continue;
                                    }
                                    Q_EMIT sub->aboutToShow();
                                    for (int j = 0; j < itensDoMenu(sub).size(); ++j) itens << QList<int>{i, j};
                                }
                                return false;
                            }
                            if (nivel >= caminho.size() || caminho[nivel] >= opcoes.size()) return false;
                            menu->setActiveAction(opcoes[caminho[nivel++]]);
                            QTest::keyClick(menu, Qt::Key_Return);
                            return true;
                        };
                    });
                desfazTransacoes(bancos);
            };
            passo(descricao, {}, true);
            for (const QList<int>& caminho : itens) {
                QStringList indices;
                for (int i : caminho) indices << QString::number(i + 1);
                passo(QStringLiteral("%1 item %2").arg(descricao, indices.join(QLatin1Char('.'))), caminho, false);
            }
        }
        return falhas;
    }

    // The user's road through the window: types into every control, presses
    // the save keys and every enabled button and action, then closes the
    // window (`fecha`) answering "Sim" to any question. One line for each
    // step that changed a row of the database (anything but the
    // preferences the user may keep) or put a dataset into editing.
    // One step of the user's in the window: one line when it changed a row
    // of any database (but the preferences the user may keep) or put a
    // dataset of the window or of the shared modules into editing. Whatever
    // it opens modally is closed; questions are answered "Sim".
    // `prepara` sets up the closer of the step.
    QStringList confereUmPasso(QWidget* aberta, const QString& classe, const QString& nome, const std::function<void()>& faz,
                               const std::function<void(FechaModais&)>& prepara = {})
    {
        QStringList falhas;
        const QPointer<QWidget> janela = aberta;
        if (bancos.isEmpty()) bancos = bancosDoModelo();
        const RetratosDosBancos antes = retratosDosBancos(bancos);
        QSet<db::DataSet*> jaEditando;
        for (db::DataSet* ds : conjuntosEditando(janela)) jaEditando.insert(ds);
        mensagens->clear();
        {
            FechaModais fechaModais;
            if (prepara) prepara(fechaModais);
            try {
                faz();
                QApplication::processEvents();
                fechaModais.agora();
            } catch (const std::exception& e) {
                falhas << QStringLiteral("%1 %2: exceção %3").arg(classe, nome, QString::fromUtf8(e.what()));
            } catch (...) {
            }
            QApplication::processEvents();
        }
        QStringList motivos;
        const QStringList mudou = diferencasDosBancos(antes, retratosDosBancos(bancos));
        if (!mudou.isEmpty()) motivos << QStringLiteral("mudou ") + mudou.join(QStringLiteral(", "));
        QStringList editando;
        for (db::DataSet* ds : conjuntosEditando(janela))
            if (!jaEditando.contains(ds) && ds->canModify()) editando << ds->objectName();
        if (!editando.isEmpty()) motivos << QStringLiteral("pôs em edição ") + editando.join(QStringLiteral(", "));
        if (!motivos.isEmpty())
            falhas << QStringLiteral("%1 %2: %3 (disse \"%4\")")
                          .arg(classe, nome, motivos.join(QStringLiteral("; ")), mensagens->transcript().simplified());
        return falhas;
    }

    // `volta` puts the window back on its row before the buttons are pressed
    // (what was typed may have moved it: a number typed into a search box).
    QStringList confereUso(QWidget* aberta, const QString& classe, const std::function<void()>& fecha, const std::function<void()>& volta = {})
    {
        QStringList falhas;
        QPointer<QWidget> janela = aberta;
        const auto passo = [&](const QString& nome, const std::function<void()>& faz) { falhas << confereUmPasso(janela, classe, nome, faz); };
        if (!janela) return falhas;
        if (QWidget* topo = janela->window()) {
            topo->activateWindow();
            QApplication::setActiveWindow(topo);
        }
        passo(QStringLiteral("digitando"), [&] { leituraDigita(janela); });
        passo(QStringLiteral("teclas de gravar"), [&] {
            if (janela) leituraTeclasDeGravar(janela);
        });
        if (volta && janela) {
            FechaModais fechaModais;
            volta();
        }
        // TAV_LEITURA_CADA=1 tells which button changed a row (a step each;
        // slower).
        if (qEnvironmentVariableIntValue("TAV_LEITURA_CADA") == 1) {
            if (janela)
                leituraPressionaTudo(janela, [&](const QString& nome, const std::function<void()>& faz) {
                    passo(QStringLiteral("botão ") + nome, faz);
                });
        } else {
            passo(QStringLiteral("todos os botões"), [&] {
                if (janela) leituraPressionaTudo(janela);
            });
        }
        passo(QStringLiteral("fechando"), [&] { fecha(); });
        // Whatever stayed in editing (a refused save) is dropped with the
        // program's transaction, as the actions' are.
        for (db::DataSet* ds : conjuntosEditando(nullptr)) try {
                ds->cancel();
            } catch (...) {
            }
        desfazTransacoes(bancos);
        return falhas;
    }

    QList<BancoDoPrograma> bancos;   // every database the program opens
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

// A write to a table of the stock or of the financial database that no
// window writes (the drug reference, the departments) is caught as surely as
// one to the main database's, and named with its database; the program's
// statement still counts only the rows it wrote itself.
TEST_F(AcoesSomenteLeitura, UmaEscritaNosOutrosBancosEApanhada)
{
    bancos = bancosDoModelo();
    for (const auto& [banco, tabela] : {std::pair{"almoxa", "DEF"}, std::pair{"financeiro", "DEPARTAMENTO"}}) {
        const char* nome = banco;
        const auto b = std::find_if(bancos.cbegin(), bancos.cend(), [nome](const BancoDoPrograma& x) { return x.nome == QLatin1String(nome); });
        ASSERT_NE(b, bancos.cend()) << nome;
        EXPECT_TRUE(b->vigiadas && b->vigiadas->contains(QLatin1String(tabela))) << nome << '.' << tabela;
    }
    const auto conta = [](db::Database* banco, const char* tabela) {
        return DadosFixture::valorGravadoEm(*banco, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt();
    };
    const int bulas = conta(sgbd->Almoxa, "DEF");
    const int departamentos = conta(sgbd->Financeiro, "DEPARTAMENTO");

    QWidget janela;
    auto* incluir = new QPushButton(QStringLiteral("Incluir"), &janela);
    incluir->setObjectName(QStringLiteral("Incluir"));
    incluir->setEnabled(false);
    QObject::connect(incluir, &QPushButton::clicked, &janela, [this] {
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(QStringLiteral("INSERT INTO DEF (INDICE, DESCRICAO, FABRICANTE) VALUES (9901, 'DIPIRONA PLANTADA', 'PLANTADO')"));
        q.execSQL();
    });
    int contados = -1;
    auto* alterar = new QPushButton(QStringLiteral("Alterar"), &janela);
    alterar->setObjectName(QStringLiteral("Alterar"));
    alterar->setEnabled(false);
    QObject::connect(alterar, &QPushButton::clicked, &janela, [this, &contados] {
        db::Query q(sgbd->Financeiro, sgbd->TransFinanceiro);
        q.setSql(QStringLiteral("INSERT INTO DEPARTAMENTO (DEPTO, A_NOME) VALUES (9902, 'PLANTADO')"));
        q.execSQL();
        db::Query u(sgbd->Financeiro, sgbd->TransFinanceiro);
        u.setSql(QStringLiteral("UPDATE DEPARTAMENTO SET A_NOME = 'PLANTADO DE NOVO' WHERE DEPTO = 9902"));
        contados = u.execSQL();
    });
    const QStringList falhas = confereAcoes(&janela, QStringLiteral("Plantada"));
    ASSERT_EQ(falhas.size(), 2) << s(falhas.join(QLatin1Char('\n')));
    EXPECT_TRUE(falhas[0].startsWith(QStringLiteral("Plantada Incluir \"Incluir\": mudou almoxa.DEF (%1 linhas, eram %2)").arg(bulas + 1).arg(bulas)))
        << s(falhas[0]);
    EXPECT_TRUE(falhas[1].startsWith(
        QStringLiteral("Plantada Alterar \"Alterar\": mudou financeiro.DEPARTAMENTO (%1 linhas, eram %2)").arg(departamentos + 1).arg(departamentos)))
        << s(falhas[1]);
    EXPECT_EQ(contados, 1);
    // Both went with the program's transactions.
    EXPECT_EQ(conta(sgbd->Almoxa, "DEF"), bulas);
    EXPECT_EQ(conta(sgbd->Financeiro, "DEPARTAMENTO"), departamentos);
}

// The tables of the databases, read once for the copies of the fixture's
// template, are what a reading of the case's own databases gives: the same
// on a copy as the template left it, and read again once the case made a
// table, switched a trigger of the log off, or dropped a table and made
// another in its place.
TEST_F(AcoesSomenteLeitura, AsTabelasGuardadasDoModeloSaoAsDoBancoDoCaso)
{
    const auto confere = [this](const char* quando) {
        const QList<BancoDoPrograma> guardados = bancosDoModelo();
        const QList<BancoDoPrograma> lidos = bancosDoPrograma(sgbd.get());
        EXPECT_EQ(guardados.size(), lidos.size()) << quando;
        // What one reading has and the other lacks, told by name.
        const auto falta = [](const QStringList& de, const QStringList& em) {
            QStringList r;
            for (const QString& t : de)
                if (!em.contains(t)) r << t;
            return s(r.join(QLatin1Char(' ')));
        };
        const auto vigiadas = [](const BancoDoPrograma& b) {
            QStringList r;
            for (auto it = b.vigiadas->cbegin(); it != b.vigiadas->cend(); ++it) r << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
            return r;
        };
        for (int i = 0; i < std::min(guardados.size(), lidos.size()); ++i) {
            EXPECT_EQ(guardados[i].nome, lidos[i].nome) << quando;
            EXPECT_TRUE(guardados[i].tabelas == lidos[i].tabelas) << quando << ' ' << s(lidos[i].nome) << ": a mais "
                                                                  << falta(guardados[i].tabelas, lidos[i].tabelas) << ", faltando "
                                                                  << falta(lidos[i].tabelas, guardados[i].tabelas);
            EXPECT_TRUE(*guardados[i].vigiadas == *lidos[i].vigiadas) << quando << ' ' << s(lidos[i].nome) << ": a mais "
                                                                      << falta(vigiadas(guardados[i]), vigiadas(lidos[i])) << ", faltando "
                                                                      << falta(vigiadas(lidos[i]), vigiadas(guardados[i]));
        }
        return lidos;
    };
    const QList<BancoDoPrograma> doModelo = confere("como o modelo");
    ASSERT_EQ(doModelo.size(), 3);
    EXPECT_EQ(doModelo[0].nome, QStringLiteral("fatura"));
    confere("lido outra vez");
    executa("CREATE TABLE GUARDADA_NOVA (CODIGO INTEGER)");
    EXPECT_TRUE(confere("com uma tabela nova")[0].tabelas.contains(QStringLiteral("GUARDADA_NOVA")));
    const QString vigiada = valor("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :P0",
                                  {QStringLiteral("%1%2").arg(QLatin1String(kPrefixoDosGatilhos)).arg(doModelo[0].tabelas.indexOf(QStringLiteral("ACESSOSM")))})
                                .toString();
    ASSERT_EQ(vigiada, QStringLiteral("ACESSOSM"));
    ASSERT_TRUE(doModelo[0].vigiadas->contains(vigiada));
    executa(QStringLiteral("ALTER TRIGGER %1%2 INACTIVE").arg(QLatin1String(kPrefixoDosGatilhos)).arg(doModelo[0].tabelas.indexOf(vigiada)));
    EXPECT_FALSE(confere("com um gatilho desligado")[0].vigiadas->contains(vigiada));
    executa("DROP TABLE GUARDADA_NOVA");
    executa("CREATE TABLE GUARDADA_OUTRA (CODIGO INTEGER)");
    const QList<BancoDoPrograma> trocada = confere("com a tabela nova trocada por outra");
    EXPECT_FALSE(trocada[0].tabelas.contains(QStringLiteral("GUARDADA_NOVA")));
    EXPECT_TRUE(trocada[0].tabelas.contains(QStringLiteral("GUARDADA_OUTRA")));
}

namespace {

// Every registered window, opened as the user who may only look.
class JanelasSomenteLeitura : public AcoesSomenteLeitura {
protected:
    void SetUp() override
    {
        AcoesSomenteLeitura::SetUp();
        if (HasFatalFailure()) return;
        vistos = programasDoMenu();
        concedeVer();
        montaJanelas(kLeituraUsuario);
        // The installation locks an account once its receipt is printed:
        // a mark a print leaves.
        CacheParametros* parametros = cacheParametros();
        ASSERT_TRUE(parametros);
        parametros->VetorConfig << QStringLiteral("TravarCPSaposImpRecibo");
        parametros->VetorConfigVal << QStringLiteral("S");
    }
    void TearDown() override
    {
        desmontaJanelas();
        AcoesSomenteLeitura::TearDown();
    }
    QString modelo() const override { return QStringLiteral("leitura-janelas"); }
    // A right to look at and print every program of the menu and of the
    // catalogue: his prints run, and leave every row as it was. Beside them
    // the rows of each kind the windows work on.
    void poeLinhas() override
    {
        AcoesSomenteLeitura::poeLinhas();
        vistos = programasDoMenu();
        gravaVer();
        criaLinhas();
    }
    // The right to look at and print every program, and nothing else: put back when
    // a window's action took it (the access control's own delete, say).
    void concedeVer()
    {
        if (valor("SELECT COUNT(*) FROM ACESSOSM WHERE OPERADOR = :P0 AND INCLUIR = 'N' AND ALTERAR = 'N' AND EXCLUIR = 'N'",
                  {kLeituraUsuario}).toInt() == vistos.size() &&
            valor("SELECT COUNT(*) FROM ACESSOSM WHERE OPERADOR = :P0", {kLeituraUsuario}).toInt() == vistos.size())
            return;
        gravaVer();
        if (DadosUsuarios()->Acesso->active()) CarregaAcessos(kLeituraUsuario);
    }
    void gravaVer()
    {
        executa("DELETE FROM ACESSOSM WHERE OPERADOR = :P0", {kLeituraUsuario});
        for (const QString& p : vistos)
            executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (:P0, :P1, 'N', 'N', 'N', 'S')",
                    {kLeituraUsuario, p});
    }
    QStringList vistos;   // the programs the user may look at
};

}  // namespace

// The walk's typing and saving catches a window whose rows the dataset layer
// no longer guards (its check removed): typing puts the row into editing and
// a plain "Gravar" stores it. With the guard in place the same window passes.
TEST_F(JanelasSomenteLeitura, UmConjuntoSemOGuardaEApanhadoAoDigitarEGravar)
{
    const auto monta = [this](QWidget& janela) {
        janela.setProperty("programa", QStringLiteral("Janela Plantada"));
        auto* ds = new db::DataSet(sgbd->Fatura, sgbd->TransFatura, &janela);
        ds->setObjectName(QStringLiteral("Plantado"));
        ds->setSql(QStringLiteral("SELECT CODIGO, NOME FROM USUARIOS WHERE CODIGO = %1").arg(kLeituraUsuario));
        ds->setModifySql(QStringLiteral("UPDATE USUARIOS SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO"));
        ds->keyFields = QStringLiteral("CODIGO");
        ds->open();
        auto* fonte = new db::DataSource(ds, &janela);
        auto* nome = new ui::DBEdit(fonte, QStringLiteral("NOME"), &janela);
        nome->setObjectName(QStringLiteral("w_Nome"));
        auto* gravar = new QPushButton(QStringLiteral("Gravar"), &janela);
        gravar->setObjectName(QStringLiteral("BotaoGravar"));
        gravar->move(0, 40);
        QObject::connect(gravar, &QPushButton::clicked, &janela, ui::guarded([ds] { ds->post(); }));
        janela.resize(300, 100);
        janela.show();
        QApplication::processEvents();
    };
    const auto fecha = [] {};
    {
        QWidget janela;
        monta(janela);
        const QStringList falhas = confereUso(&janela, QStringLiteral("Guardada"), fecha);
        EXPECT_TRUE(falhas.isEmpty()) << s(falhas.join(QLatin1Char('\n')));
        EXPECT_TRUE(janela.findChild<ui::DBEdit*>(QStringLiteral("w_Nome"))->isReadOnly());
    }
    db::DataSet::setWriteCheck({});
    const auto devolve = qScopeGuard([] { LigaDireitosDasJanelas(); });
    QWidget janela;
    monta(janela);
    const QStringList falhas = confereUso(&janela, QStringLiteral("Plantada"), fecha);
    const QString texto = falhas.join(QLatin1Char('\n'));
    EXPECT_TRUE(texto.contains(QStringLiteral("Plantada digitando: pôs em edição Plantado"))) << s(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("Plantada todos os botões: mudou USUARIOS"))) << s(texto);
}

// The same on a real window: "Pacientes" with the dataset layer's guard
// removed lets typing put the patient into editing and a save key store
// him, and the walk says so.
TEST_F(JanelasSomenteLeitura, PacientesSemOGuardaDosConjuntosEApanhada)
{
    db::DataSet::setWriteCheck({});
    const auto devolve = qScopeGuard([] { LigaDireitosDasJanelas(); });
    mensagens->clear();
    QPointer<QWidget> janela = principal->ExecutaItemMenu(QStringLiteral("Opcao00"));
    QApplication::processEvents();
    ASSERT_TRUE(janela) << s(mensagens->transcript());
    const QStringList falhas = confereUso(janela, QStringLiteral("TCad_Pacientes"), [this] {
        for (QMdiSubWindow* sub : principal->openChildren()) sub->close();
    });
    const QString texto = falhas.join(QLatin1Char('\n'));
    EXPECT_TRUE(texto.contains(QStringLiteral("TCad_Pacientes digitando: pôs em edição Paciente"))) << s(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("PACIENTE (4 linhas, eram 4)"))) << s(texto);
}

// The walk's prints catch a window whose prints mark what they printed for
// the user who may only look: its "Imprimir" sent straight to the printer,
// the second item of the menu its "Impressões" opens, printed from its
// preview, and the second item of the submenu of the menu its Ctrl+I pops
// up, by a shortcut or by the window's own key handler. The same window
// marking only for whoever may change passes, and every sheet of both
// reached the printer.
TEST_F(JanelasSomenteLeitura, UmaImpressaoQueCarimbaEApanhada)
{
    // The window's own key handler takes Ctrl+I where `porTecla`, else a shortcut.
    struct TeclaDaJanela : QObject {
        std::function<void()> faz;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() != Qt::Key_I || k->modifiers() != Qt::ControlModifier) return false;
            faz();
            return true;
        }
    };
    const auto monta = [this](QWidget& janela, bool confere, bool porTecla = false) {
        janela.setProperty("programa", QStringLiteral("Janela Plantada"));
        const auto folha = [](const QString& titulo) {
            report::Report r;
            r.title = titulo;
            r.setPage(report::Paper::A4);
            r.addBand(report::BandType::Title, 20).addLabel(0, 0, 100, 6, titulo);
            return r.layout();
        };
        const auto direto = [folha](const QString& titulo) {
            QString erro;
            return report::print(folha(titulo), report::PrintOptions{}, &erro);
        };
        const auto carimba = [this, &janela, confere](const char* sql) {
            if (confere && !DireitoNaJanela(&janela, "ALTERAR")) return;
            db::Query q(sgbd->Fatura, sgbd->TransFatura);
            q.setSql(QLatin1String(sql));
            q.execSQL();
        };
        auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), &janela);
        imprimir->setObjectName(QStringLiteral("BotaoImprimir"));
        QObject::connect(imprimir, &QPushButton::clicked, &janela, [=] {
            if (direto(QStringLiteral("Solicitação"))) carimba("UPDATE EXAMES1 SET IMPRESSO = 'S' WHERE A_NOTAMED = 9301");
        });
        auto* impressoes = new QPushButton(QStringLiteral("Impressões"), &janela);
        impressoes->setObjectName(QStringLiteral("BotaoImpressoes"));
        impressoes->move(0, 40);
        QObject::connect(impressoes, &QPushButton::clicked, &janela, [=, &janela] {
            QMenu menu(&janela);
            QAction* ficha = menu.addAction(QStringLiteral("&1 - Ficha"));
            QAction* conta = menu.addAction(QStringLiteral("&2 - Conta Médica"));
            QAction* escolhido = menu.exec(impressoes->mapToGlobal(QPoint(0, impressoes->height())));
            if (escolhido == ficha) direto(QStringLiteral("Ficha"));
            if (escolhido == conta && report::preview(folha(QStringLiteral("Conta Médica")), &janela))
                carimba("UPDATE CPS1 SET IMPRESSO = '5' WHERE CODIGOCPS = 901");
        });
        auto* geral = new QMenu(&janela);
        QObject::connect(geral->addAction(QStringLiteral("&1 - Guia")), &QAction::triggered, &janela, [=] { direto(QStringLiteral("Guia")); });
        QMenu* outras = geral->addMenu(QStringLiteral("Outras"));
        QObject::connect(outras->addAction(QStringLiteral("&2 - Etiqueta")), &QAction::triggered, &janela,
                         [=] { direto(QStringLiteral("Etiqueta")); });
        QObject::connect(outras->addAction(QStringLiteral("&3 - Prontuário")), &QAction::triggered, &janela, [=] {
            if (direto(QStringLiteral("Prontuário"))) carimba("UPDATE CPS1 SET DATAIMPRIMIU = CURRENT_TIMESTAMP WHERE CODIGOCPS = 901");
        });
        const auto mostraGeral = [geral, &janela] { geral->popup(janela.mapToGlobal(QPoint(10, 10))); };
        if (porTecla) {
            auto* tecla = new TeclaDaJanela;
            tecla->setParent(&janela);
            tecla->faz = mostraGeral;
            janela.installEventFilter(tecla);
        } else {
            auto* atalho = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_I), &janela);
            QObject::connect(atalho, &QShortcut::activated, &janela, mostraGeral);
        }
        janela.resize(300, 100);
        janela.show();
        QApplication::processEvents();
    };
    const QStringList folhas = {QStringLiteral("Solicitação"), QStringLiteral("Ficha"), QStringLiteral("Conta Médica"),
                                QStringLiteral("Guia"), QStringLiteral("Etiqueta"), QStringLiteral("Prontuário")};
    {
        QWidget janela;
        monta(janela, true);
        const QStringList falhas = confereAcoes(&janela, QStringLiteral("Guardada"));
        EXPECT_TRUE(falhas.isEmpty()) << s(falhas.join(QLatin1Char('\n')));
        EXPECT_EQ(s(impressora->impressos.join(QLatin1Char('|'))), s(folhas.join(QLatin1Char('|'))));
    }
    impressora->impressos.clear();
    QWidget janela;
    monta(janela, false);
    const QStringList falhas = confereAcoes(&janela, QStringLiteral("Plantada"));
    EXPECT_EQ(s(impressora->impressos.join(QLatin1Char('|'))), s(folhas.join(QLatin1Char('|'))));
    ASSERT_EQ(falhas.size(), 3) << s(falhas.join(QLatin1Char('\n')));
    EXPECT_TRUE(falhas[0].startsWith(QStringLiteral("Plantada BotaoImprimir \"Imprimir\": mudou EXAMES1 (1 linhas, eram 1)"))) << s(falhas[0]);
    EXPECT_TRUE(falhas[1].startsWith(QStringLiteral("Plantada BotaoImpressoes \"Impressões\" item 2: mudou CPS1 (2 linhas, eram 2)")))
        << s(falhas[1]);
    EXPECT_TRUE(falhas[2].startsWith(QStringLiteral("Plantada tecla Ctrl+I item 2.2: mudou CPS1 (2 linhas, eram 2)"))) << s(falhas[2]);
    // The marks went with the program's transaction.
    EXPECT_EQ(s(valor("SELECT IMPRESSO FROM EXAMES1 WHERE A_NOTAMED = 9301").toString().trimmed()), "N");

    // Ctrl+I taken by the window itself, typed where the focus is.
    QWidget porTecla;
    monta(porTecla, false, true);
    porTecla.activateWindow();
    QApplication::setActiveWindow(&porTecla);
    const QStringList pelaTecla = confereImpressoes(&porTecla, QStringLiteral("Plantada"));
    ASSERT_EQ(pelaTecla.size(), 3) << s(pelaTecla.join(QLatin1Char('\n')));
    EXPECT_TRUE(pelaTecla[2].startsWith(QStringLiteral("Plantada Ctrl+I item 2.2: mudou CPS1 (2 linhas, eram 2)"))) << s(pelaTecla[2]);
}

namespace {

// The windows of the program, as the registry of the run has them.
std::vector<std::string> leituraClasses()
{
    ui::WindowRegistry registro;
    RegistraJanelas(registro);
    QStringList nomes = registro.classNames();
    nomes.sort();
    std::vector<std::string> r;
    for (const QString& n : nomes) r.push_back(n.toStdString());
    return r;
}

// One registered window, opened as the user who may only look on rows of
// its kind: the shared attendance stands on an account with procedure and
// material lines and a receipt, of a patient with a booking.
class CadaJanelaSomenteLeitura : public JanelasSomenteLeitura, public ::testing::WithParamInterface<std::string> {};

}  // namespace

TEST_P(CadaJanelaSomenteLeitura, NenhumaAcaoDeQuemSoVeMudaOBanco)
{
    const QString classe = QString::fromStdString(GetParam());
    ASSERT_EQ(s(Sessao().UsuarioEmUso.trimmed()), "5");
    ASSERT_TRUE(registro.contains(classe));
    if (leituraJanelaDoProprio(classe)) GTEST_SKIP() << "acts only on the user's own rows";
    poeNoAtendimento(atendimentoDe(classe));
    QStringList falhas;
    const menu::Item* item = itemDe(classe);
    if (item && item->abertura == menu::Abertura::Filha) {
        mensagens->clear();
        QPointer<QWidget> janela = principal->ExecutaItemMenu(QLatin1String(item->nome));
        QApplication::processEvents();
        ASSERT_TRUE(janela) << "não abriu para quem pode ver: " << s(mensagens->transcript().simplified());
        posiciona(classe, janela);
        falhas << confereAcoes(janela, classe);
        falhas << confereUso(
            janela, classe,
            [this] {
                // The window and whatever it opened meanwhile.
                for (QMdiSubWindow* sub : principal->openChildren()) {
                    sub->close();
                    QApplication::processEvents();
                }
            },
            [&] { posiciona(classe, janela); });
        for (QMdiSubWindow* sub : principal->openChildren()) delete sub;
    } else {
        std::unique_ptr<QWidget> janela;
        {
            FechaModais fecha;
            janela.reset(registro.factory(classe)());
            ASSERT_TRUE(janela);
            fecha.poupada = janela.get();
            comoQuemAbre(classe, janela.get());
            janela->show();
            QApplication::processEvents();
        }
        posiciona(classe, janela.get());
        falhas << confereAcoes(janela.get(), classe);
        QPointer<QWidget> guardada = janela.get();
        falhas << confereUso(
            janela.get(), classe,
            [guardada] {
                if (guardada) guardada->close();
            },
            [&] { posiciona(classe, guardada); });
        // A window deleted on its close is gone already.
        if (!guardada) (void)janela.release();
        for (QMdiSubWindow* sub : principal->openChildren()) delete sub;
    }
    QApplication::processEvents();
    EXPECT_TRUE(falhas.isEmpty()) << falhas.size() << " ações:\n" << s(falhas.join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Registradas, CadaJanelaSomenteLeitura, ::testing::ValuesIn(leituraClasses()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

namespace {

// A control of the window pressed as its handler sees it, whatever enabled
// it (as the walk presses its actions).
void leituraPressiona(QWidget* janela, const char* nome)
{
    if (auto* b = janela->findChild<QAbstractButton*>(QLatin1String(nome))) {
        Q_EMIT b->clicked(false);
        return;
    }
    if (auto* a = janela->findChild<QAction*>(QLatin1String(nome))) {
        Q_EMIT a->triggered(false);
        return;
    }
    ADD_FAILURE() << "sem o controle " << nome;
}

bool leituraRecusou(const ScriptedMessages& m) { return m.transcript().contains(QStringLiteral("permiss"), Qt::CaseInsensitive); }

}  // namespace

// On an account with lines, as the user who may only look: "Recalcular"
// is refused with the rights message; the two prints of the print menu
// that fail ("Não foi possível imprimir") stamp nothing; "Recibo/NF"
// computes and stores no totals, and the receipts register it opens, on an
// account with a cash receipt and a promissory note, offers no discount,
// no removal of the name and no new instalment, none of its buttons
// writes, and its prints leave no mark on the account; on an account
// without receipts it stores none and offers no print. Every table of the main, stock and
// financial databases is compared before and after each press.
TEST_F(JanelasSomenteLeitura, OAtendimentoComContaEReciboNaoMudaNadaParaQuemSoVe)
{
    // The account was paid in part with a promissory note.
    executa("INSERT INTO RECIBO (CPS, CODIGOPAC, VALOR, FORMAP, EXCLUIDO, A_NOME, DATA) "
            "VALUES (:P0, 51, 10, 'Z - Nota Promissória', 'N', 'ANA CAROLINA PEREIRA', :P1)",
            {kAtendimento, QDateTime(QDate::currentDate(), QTime(9, 5))});
    QPointer<TCad_CPS> j = abreAtendimento(kAtendimento);
    ASSERT_TRUE(j) << s(mensagens->transcript());
    ASSERT_EQ(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(), kAtendimento);
    QStringList falhas;

    falhas << confereUmPasso(j, QStringLiteral("TCad_CPS"), QStringLiteral("Recalcular"), [&] { leituraPressiona(j, "SpeedButton30"); });
    EXPECT_TRUE(leituraRecusou(*mensagens)) << s(mensagens->transcript());

    // Straight to a printer that fails.
    // The window's own box, not a same-named one of a frame inside it.
    auto* direto = qobject_cast<QCheckBox*>(ui::controlePorNome(j, QStringLiteral("CheckBox1"), QCheckBox::staticMetaObject));
    ASSERT_TRUE(direto);
    direto->setChecked(true);
    impressora->aceita = false;
    for (const char* item : {"N3PronturioMdico1", "N3ContaMdicaRX1"}) {
        falhas << confereUmPasso(j, QStringLiteral("TCad_CPS"), QLatin1String(item), [&] { leituraPressiona(j->PopAtendimento, item); });
        EXPECT_TRUE(mensagens->transcript().contains(QStringLiteral("Não foi possível imprimir"))) << item << ": " << s(mensagens->transcript());
    }
    impressora->aceita = true;
    direto->setChecked(false);

    // The register as the installations that control receipts open it.
    CacheParametros* parametros = cacheParametros();
    ASSERT_TRUE(parametros);
    parametros->VetorConfig << QStringLiteral("ReciboControlado2");
    parametros->VetorConfigVal << QStringLiteral("S");
    QPointer<TControleRecibos> caixa;
    billing_reports::exibeControleRecibos = [&caixa](TControleRecibos* r) {
        caixa = r;
        r->show();
        r->activateWindow();
        QApplication::setActiveWindow(r);
        QApplication::processEvents();
    };
    const auto devolve = qScopeGuard([] { billing_reports::exibeControleRecibos = nullptr; });
    falhas << confereUmPasso(j, QStringLiteral("TCad_CPS"), QStringLiteral("Recibo/NF"), [&] { leituraPressiona(j, "w_Recibo"); });
    ASSERT_TRUE(caixa) << s(mensagens->transcript());
    for (const char* nome : {"BotaoDescontoVista", "BotaoDescontoFuncionario", "cb_RemoverNome", "BotaoFormaPagamento"}) {
        auto* b = caixa->findChild<QAbstractButton*>(QLatin1String(nome));
        ASSERT_TRUE(b) << nome;
        EXPECT_FALSE(b->isEnabled()) << nome;
    }
    falhas << confereAcoes(caixa, QStringLiteral("TControleRecibos"));
    falhas << confereUmPasso(caixa, QStringLiteral("TControleRecibos"), QStringLiteral("Desconto funcionário"),
                             [&] { leituraPressiona(caixa, "BotaoDescontoFuncionario"); });
    EXPECT_TRUE(leituraRecusou(*mensagens)) << s(mensagens->transcript());

    // He may print the receipt and the promissory note, straight to a
    // printer that takes them; the marks a print leaves on the account (the
    // lock of the installations that lock it after a receipt, as this one,
    // the situation after a note) are changes he may not make.
    QStringList impressos;
    caixa->mostraImpressao = [&impressos](const report::Document& doc, bool) { impressos << doc.title; };
    auto* diretoRecibo = caixa->findChild<QCheckBox*>(QStringLiteral("cb_Direto"));
    ASSERT_TRUE(diretoRecibo);
    diretoRecibo->setChecked(true);
    for (const QString& forma : {QStringLiteral("1 - Dinheiro"), QStringLiteral("Z - Nota Promissória")}) {
        ASSERT_TRUE(caixa->Recibo->locate(QStringLiteral("FORMAP"), {forma})) << s(forma);
        falhas << confereUmPasso(caixa, QStringLiteral("TControleRecibos"), QStringLiteral("Imprimir ") + forma,
                                 [&] { leituraPressiona(caixa, "BotaoImprimir"); });
    }
    diretoRecibo->setChecked(false);
    EXPECT_EQ(impressos.size(), 2) << s(impressos.join(QLatin1Char('|')));
    falhas << confereUso(caixa, QStringLiteral("TControleRecibos"), [&caixa] {
        if (caixa) caixa->close();
    });

    // Without receipts the register has nothing to print: its two prints,
    // which would do nothing and say nothing, are not offered.
    poeNoAtendimento(kInternacao);
    falhas << confereUmPasso(j, QStringLiteral("TCad_CPS"), QStringLiteral("Recibo/NF sem recibos"), [&] {
        leituraPressiona(j, "w_Recibo");
        ASSERT_TRUE(caixa);
        for (const char* nome : {"BotaoImprimir", "BotaoImprimirTodos"}) {
            auto* b = caixa->findChild<QAbstractButton*>(QLatin1String(nome));
            ASSERT_TRUE(b) << nome;
            EXPECT_FALSE(b->isEnabled()) << nome;
        }
        caixa->close();
    });
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RECIBO WHERE CPS = :P0", {kInternacao}).toInt(), 0);
    EXPECT_TRUE(falhas.isEmpty()) << s(falhas.join(QLatin1Char('\n')));
}

// "Conta Médica" on the attendance window opened by its menu item, clicked
// where the user sees it, as the user who may only look: the account menu
// comes up under the button. Then "&3 - Conta Médica RX" chosen on the
// print menu (Ctrl+I), sent to a printer that fails, leaves the first-print
// stamps and every other row as they were.
TEST_F(JanelasSomenteLeitura, ContaMedicaDoRodapeAbreOMenuDaContaEORXNaoCarimba)
{
    QPointer<TCad_CPS> j = abreAtendimento(kAtendimento);
    ASSERT_TRUE(j) << s(mensagens->transcript());
    j->activateWindow();
    QApplication::processEvents();
    QList<QAbstractButton*> vistos;
    for (QAbstractButton* b : j->findChildren<QAbstractButton*>())
        if (b->text().remove(QLatin1Char('&')) == QStringLiteral("Conta Médica") && b->isVisible()) vistos << b;
    ASSERT_EQ(vistos.size(), 1);
    QAbstractButton* botao = vistos.first();
    ASSERT_TRUE(botao->isEnabled());
    // Nothing lies over the button where it is clicked.
    const QPoint meio = botao->rect().center();
    EXPECT_EQ(j->window()->childAt(botao->mapTo(j->window(), meio)), botao);

    // The patient's pending opinion surveys come first: answered.
    questionario::setExecutaDialogo([](TFormQuestao*) { return int(QDialog::Accepted); });
    const auto semEnquetes = qScopeGuard([] { questionario::setExecutaDialogo({}); });
    mensagens->clear();
    QTest::mouseClick(botao, Qt::LeftButton, {}, meio);
    QApplication::processEvents();
    auto* menu = j->findChild<QMenu*>(QStringLiteral("PopConta2"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible()) << s(mensagens->transcript());
    QAction* padrao = j->findChild<QAction*>(QStringLiteral("N1ContaPadro1"));
    ASSERT_TRUE(padrao && menu->actions().contains(padrao));
    EXPECT_TRUE(padrao->isVisible() && padrao->isEnabled());
    QTest::keyClick(menu, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(menu->isVisible());

    // Ctrl+I, the print menu of the window, and its "&3 - Conta Médica RX".
    QTest::keyClick(botao, Qt::Key_I, Qt::ControlModifier);
    QApplication::processEvents();
    QMenu* geral = j->PopupMenu2;
    ASSERT_TRUE(geral && geral->isVisible()) << s(mensagens->transcript());
    QAction* rx = j->findChild<QAction*>(QStringLiteral("N3ContaMdicaRX1"));
    ASSERT_TRUE(rx && geral->actions().contains(rx));
    EXPECT_EQ(s(rx->text()), "&3 - Conta Médica RX");
    ASSERT_TRUE(rx->isVisible() && rx->isEnabled());

    auto* direto = qobject_cast<QCheckBox*>(ui::controlePorNome(j, QStringLiteral("CheckBox1"), QCheckBox::staticMetaObject));
    ASSERT_TRUE(direto);
    direto->setChecked(true);
    impressora->aceita = false;
    const QVariant impresso = valor("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = :P0", {kAtendimento});
    const QVariant quando = valor("SELECT DATAIMPRIMIU FROM CPS1 WHERE CODIGOCPS = :P0", {kAtendimento});
    const QStringList falhas = confereUmPasso(j, QStringLiteral("TCad_CPS"), QStringLiteral("Conta Médica RX"), [&] {
        QTest::mouseClick(geral, Qt::LeftButton, {}, geral->actionGeometry(rx).center());
        QApplication::processEvents();
    });
    direto->setChecked(false);
    EXPECT_TRUE(mensagens->transcript().contains(QStringLiteral("Não foi possível imprimir"))) << s(mensagens->transcript());
    EXPECT_EQ(valor("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = :P0", {kAtendimento}), impresso);
    EXPECT_EQ(valor("SELECT DATAIMPRIMIU FROM CPS1 WHERE CODIGOCPS = :P0", {kAtendimento}), quando);
    EXPECT_TRUE(falhas.isEmpty()) << s(falhas.join(QLatin1Char('\n')));
}

// The nutrition panel of an admission, as the user who may only look:
// "Altera" is refused and no row is made for the admission; the shared
// module's nutrition rows, shown by no window's data source, answer to the
// rights of the window in front all the same.
TEST_F(JanelasSomenteLeitura, ANutricaoDaInternacaoNaoGanhaLinhaDeQuemSoVe)
{
    QPointer<TCad_CPS> j = abreAtendimento(kInternacao);
    ASSERT_TRUE(j) << s(mensagens->transcript());
    QStringList falhas = confereUmPasso(j, QStringLiteral("TCad_CPS"), QStringLiteral("Altera"), [&] { leituraPressiona(j, "AlteraNut"); });
    EXPECT_TRUE(leituraRecusou(*mensagens)) << s(mensagens->transcript());
    falhas << confereUmPasso(j, QStringLiteral("TCad_CPS"), QStringLiteral("CPSNUT"), [&] {
        db::DataSet* nut = DadosInternacao()->CPSNUT;
        if (!nut->active()) nut->open();
        try {
            nut->append();
            nut->fieldByName(QStringLiteral("CODIGOCPS"))->setValue(kInternacao);
            nut->post();
        } catch (const db::Abort&) {
            // refused, with its message
        }
    });
    EXPECT_TRUE(leituraRecusou(*mensagens)) << s(mensagens->transcript());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPSNUT WHERE CODIGOCPS = :P0", {kInternacao}).toInt(), 0);
    EXPECT_TRUE(falhas.isEmpty()) << s(falhas.join(QLatin1Char('\n')));
}

// The exam order not yet sent, as the user who may only look: its Mat/Med
// "+", a cost centre chosen, is refused and makes no stock order; "Enviar"
// is refused and leaves it unsent; so are its two prints, which send the
// order they print (the request and the specialist evaluation, the order
// holding an item so that they would go out), and nothing reaches the
// printer.
TEST_F(JanelasSomenteLeitura, OPedidoDeExameNaoEEnviadoNemGanhaSolicitacaoDeQuemSoVe)
{
    poeNoAtendimento();
    mensagens->clear();
    QPointer<QWidget> w = principal->ExecutaItemMenu(QStringLiteral("Opcao12"));
    QApplication::processEvents();
    auto* j = qobject_cast<TCad_NotaExame*>(w.data());
    if (!j && w) j = w->findChild<TCad_NotaExame*>();
    ASSERT_TRUE(j) << s(mensagens->transcript());
    ASSERT_EQ(j->numeroAtual(), kNotaExame);
    auto* matmed = j->findChild<TMatMedNotaExame*>();
    ASSERT_TRUE(matmed);
    matmed->escolheCentroCusto = [] { return 2; };
    QStringList falhas =
        confereUmPasso(j, QStringLiteral("TCad_NotaExame"), QStringLiteral("Mat/Med +"), [&] { leituraPressiona(matmed, "SpeedButton2"); });
    EXPECT_TRUE(leituraRecusou(*mensagens)) << s(mensagens->transcript());
    falhas << confereUmPasso(j, QStringLiteral("TCad_NotaExame"), QStringLiteral("Enviar"), [&] { leituraPressiona(j, "BitBtn4"); });
    EXPECT_TRUE(leituraRecusou(*mensagens)) << s(mensagens->transcript());
    EXPECT_EQ(s(valor("SELECT IMPRESSO FROM EXAMES1 WHERE A_NOTAMED = :P0", {kNotaExame}).toString().trimmed()), "N");

    QStringList impressos;
    j->mostraImpressao = [&impressos](const report::Document& doc, bool, int, QString*) {
        impressos << doc.title;
        return true;   // as a printer that took the sheet
    };
    for (const auto& [botao, passo] : {std::pair{"BitBtn1", "Imprimir"}, std::pair{"BitBtn2", "Avaliação de Especialista"}}) {
        mensagens->clear();
        const char* nome = botao;
        falhas << confereUmPasso(j, QStringLiteral("TCad_NotaExame"), QString::fromUtf8(passo), [&] { leituraPressiona(j, nome); });
        EXPECT_TRUE(leituraRecusou(*mensagens)) << passo << ": " << s(mensagens->transcript());
        EXPECT_EQ(s(valor("SELECT IMPRESSO FROM EXAMES1 WHERE A_NOTAMED = :P0", {kNotaExame}).toString().trimmed()), "N") << passo;
    }
    EXPECT_TRUE(impressos.isEmpty()) << s(impressos.join(QLatin1Char('|')));
    EXPECT_TRUE(falhas.isEmpty()) << s(falhas.join(QLatin1Char('\n')));
}
