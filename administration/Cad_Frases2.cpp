/*
 * Lets a user browse, add, change, delete and look up phrase rows held in a shared dataset. The
 * constructor binds the controls and the grid to that dataset through one data source, and its
 * signals keep the buttons and the sector combo in step with the row. An action first tests the
 * dataset's state, then asks for the user's right, and only then touches the row. Saving and
 * deleting both end in reabre, which commits and reads the list again. Click and key handlers run
 * under a guard, so a refusal thrown inside them ends there.
 */
#include "administration/Cad_Frases2.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <functional>
#include <optional>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosProntuario.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/ConsultaCID.h"
#include "physician_record/PaginaRegistro.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "ui_Cad_Frases2.h"

namespace {

const char kFrasesPrograma[] = "Modelo de Evolução";

// The active test comes first, so a closed dataset counts as not editing. The actions and the
// button states rest on this one answer.
bool frasesEditando(const db::DataSet* ds)
{
    return ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert);
}

}  // namespace

TCad_Frases2::TCad_Frases2(QWidget* parent) : QWidget(parent), m_ui(new Ui::TCad_Frases2)
{
    m_ui->setupUi(this);
    // The rights of the menu entry rule the window wherever it is opened from.
    setProperty("programa", QString::fromUtf8(kFrasesPrograma));
    Frases = DadosProntuario()->Frases;
    xFrases = new db::DataSource(Frases, this);
    // The row changes only through the window's buttons.
    xFrases->autoEdit = false;
    LigaControlesRegistro(this, xFrases);
    m_ui->w_INDICE->setReadOnly(true);
    m_ui->Grade->setDataSource(xFrases);
    m_ui->Grade->setColumns({{QStringLiteral("INDICE"), QStringLiteral("Codigo"), 70}, {QStringLiteral("FRASE"), QStringLiteral("Texto"), 800}});
    m_ui->Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    LigaPintaLinhasGrade(*m_ui->Grade);

    // Each handler is wrapped by ui::guarded, because an exception must not escape into Qt's event
    // loop. Gravar, for one, reports a missing field by throwing.
    const auto liga = [this](QAbstractButton* b, std::function<void()> f) { connect(b, &QAbstractButton::clicked, this, ui::guarded(std::move(f))); };
    liga(m_ui->BotaoIncluir, [this] { Incluir(); });
    liga(m_ui->BotaoAlterar, [this] { Alterar(); });
    liga(m_ui->BotaoGravar, [this] { Gravar(); });
    liga(m_ui->BotaoCancelar, [this] { Cancelar(); });
    liga(m_ui->BotaoExcluir, [this] { Excluir(); });
    liga(m_ui->BotaoVaiPara, [this] { VaiPara(); });
    liga(m_ui->BotaoAuditoria, [this] { Auditoria(); });
    liga(m_ui->BotaoPrimeiro, [this] { Frases->first(); });
    liga(m_ui->BotaoAnterior, [this] { Frases->prior(); });
    liga(m_ui->BotaoProximo, [this] { Frases->next(); });
    liga(m_ui->BotaoUltimo, [this] { Frases->last(); });
    const struct {
        const char* tecla;
        std::function<void()> acao;
    } teclas[] = {{"F2", [this] { VaiPara(); }}, {"F12", [this] { Auditoria(); }}};
    // With this context the keys work only while the focus is in this window or one of its
    // children, so the same keys stay free for other windows.
    for (const auto& t : teclas) {
        auto* atalho = new QShortcut(QKeySequence(QLatin1String(t.tecla)), this, ui::guarded(t.acao));
        atalho->setContext(Qt::WidgetWithChildrenShortcut);
    }
    // The filter gives the entries Enter as "next field", and F1 on the CID entry; see
    // eventFilter.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) e->installEventFilter(this);

    {
        // The item shows the name and carries the DEPTO code as its data, which is what the row
        // stores. A failure here leaves the list short but does not stop the window from being
        // built.
        db::Query q;
        q.setSql(QStringList{QStringLiteral("SELECT DEPTO, NOME FROM DEPTO ORDER BY NOME")});
        ui::runGuarded([&] {
            NaPrincipal(q);
            q.open();
            for (; !q.eof(); q.next())
                m_ui->ComboSetor->addItem(q.fieldByName(QStringLiteral("NOME"))->asString().trimmed(), q.fieldByName(QStringLiteral("DEPTO"))->asInteger());
        });
    }
    // activated is sent for a user's choice, not for setCurrentIndex, so mostraSetor does not
    // write back to the row. Outside an edit the choice is undone by showing the row's own sector
    // again.
    connect(m_ui->ComboSetor, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            if (frasesEditando(Frases)) regra::poe(Frases, "DEPTO", m_ui->ComboSetor->itemData(i).toInt());
            else mostraSetor();
        });
    });
    for (auto sinal : {&db::DataSource::recordChanged, &db::DataSource::layoutChanged})
        connect(xFrases, sinal, this, [this] { mostraSetor(); });
    connect(xFrases, &db::DataSource::stateChanged, this, [this] {
        estadoMudou();
        mostraSetor();
    });
    // The dataset comes from DadosProntuario and may already be open, so it is closed first to
    // force a fresh read. The two calls after this block run even when the open fails, leaving the
    // buttons in a state that fits a closed list.
    ui::runGuarded([this] {
        Frases->close();
        Frases->open();
    });
    estadoMudou();
    mostraSetor();
}

TCad_Frases2::~TCad_Frases2()
{
    // The data source is a child and is destroyed after m_ui. Its signals are cut first, because
    // the cancel below changes the state and would otherwise run estadoMudou while the window is
    // being torn down.
    for (db::DataSource* fonte : findChildren<db::DataSource*>(Qt::FindDirectChildrenOnly)) fonte->disconnect(this);
    // The dataset is not owned by this window, so an edit left pending here would stay open in it.
    if (frasesEditando(Frases)) Frases->cancel();
    delete m_ui;
}

// Returning true consumes the key. F1 counts only on the CID entry; Return and the keypad's Enter
// move the focus on from whichever entry has it.
bool TCad_Frases2::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (obj == m_ui->w_CID && tecla == Qt::Key_F1) {
            ui::runGuarded([this] { BuscaCID(); });
            return true;
        }
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(obj, e);
}

// Rights are read again each time the window becomes active, so a change made meanwhile shows in
// the buttons.
bool TCad_Frases2::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) ui::runGuarded([this] { estadoMudou(); });
    return QWidget::event(e);
}

// With the dataset closed both flags are false and every button set here is disabled. An empty
// open list still allows an include, but not a change or a delete.
void TCad_Frases2::estadoMudou()
{
    const bool editando = frasesEditando(Frases);
    const bool navegando = Frases->active() && !editando;
    m_ui->LabelEstado->setText(ui::RecordWindow::statusText(editando ? Frases->state() : db::State::Browse));
    for (QPushButton* b : {m_ui->BotaoPrimeiro, m_ui->BotaoAnterior, m_ui->BotaoProximo, m_ui->BotaoUltimo, m_ui->BotaoVaiPara, m_ui->BotaoAuditoria})
        b->setEnabled(navegando);
    m_ui->BotaoIncluir->setEnabled(navegando && DireitoNaJanela(this, "INCLUIR"));
    m_ui->BotaoAlterar->setEnabled(navegando && !Frases->isEmpty() && DireitoNaJanela(this, "ALTERAR"));
    m_ui->BotaoExcluir->setEnabled(navegando && !Frases->isEmpty() && DireitoNaJanela(this, "EXCLUIR"));
    m_ui->BotaoGravar->setEnabled(editando);
    m_ui->BotaoCancelar->setEnabled(editando);
}

// A null DEPTO, or a code missing from the list, gives index -1 and a blank combo.
void TCad_Frases2::mostraSetor()
{
    const bool aberto = Frases->active() && !Frases->isEmpty();
    const QSignalBlocker b(m_ui->ComboSetor);
    m_ui->ComboSetor->setCurrentIndex(aberto && !regra::nulo(Frases, "DEPTO") ? m_ui->ComboSetor->findData(regra::inteiro(Frases, "DEPTO")) : -1);
    m_ui->ComboSetor->setEnabled(frasesEditando(Frases));
}

void TCad_Frases2::Incluir()
{
    if (frasesEditando(Frases)) return;
    // The right is asked before append, so a refusal leaves the dataset in browse state.
    ExigeDireito(this, "INCLUIR");
    Frases->append();
    m_ui->w_NOME->setFocus();
}

void TCad_Frases2::Alterar()
{
    if (frasesEditando(Frases) || Frases->isEmpty()) return;
    ExigeDireito(this, "ALTERAR");
    Frases->edit();
    m_ui->w_NOME->setFocus();
}

void TCad_Frases2::Gravar()
{
    if (!frasesEditando(Frases)) return;
    ExigeDireitoDeGravar(this, *Frases);
    // Text still being typed in the focused control has not reached the row yet; without this
    // commit the checks below and the post would use the old value.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>())
        if (e->hasFocus()) e->commit();
    for (ui::DBRichEdit* e : findChildren<ui::DBRichEdit*>())
        if (e->hasFocus()) e->commit();
    // An empty text is no phrase; the owner is set at the include.
    if (regra::tx(Frases, "FRASE").trimmed().isEmpty()) throw db::RequiredFieldError(Frases, QStringLiteral("FRASE"), QStringLiteral("Texto"));
    if (regra::nulo(Frases, "PROFISSIONAL")) throw db::RequiredFieldError(Frases, QStringLiteral("PROFISSIONAL"), QStringLiteral("Profissional"));
    Frases->post();
    // The row saved is found again by its own key, read back at the post.
    reabre(Frases->fieldByName(QStringLiteral("INDICE"))->value());
}

// The commit comes before the reopen, so the list is read with the change already stored. A null
// key, as Excluir passes, skips the search and leaves the cursor where the open put it.
void TCad_Frases2::reabre(const QVariant& indice)
{
    Frases->transaction()->commitRetaining();
    Frases->close();
    Frases->open();
    if (indice.isValid() && !indice.isNull()) Frases->locate(QStringLiteral("INDICE"), {indice});
}

void TCad_Frases2::Cancelar()
{
    if (frasesEditando(Frases)) Frases->cancel();
}

void TCad_Frases2::Excluir()
{
    if (frasesEditando(Frases) || !Frases->active() || Frases->isEmpty()) return;
    ExigeDireito(this, "EXCLUIR");
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
    Frases->remove();
    reabre(QVariant());
}

void TCad_Frases2::VaiPara()
{
    if (frasesEditando(Frases)) return;
    const std::optional<QString> texto = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."), QString());
    if (!texto || texto->trimmed().isEmpty()) return;
    bool ok = false;
    const int codigo = texto->trimmed().toInt(&ok);
    // Text that is not a whole number, such as "12a", is ignored without a message; "12" moves to
    // the row whose INDICE is 12.
    if (ok) Frases->locate(QStringLiteral("INDICE"), {codigo});
}

void TCad_Frases2::BuscaCID()
{
    if (!Frases->active()) return;
    // Alterar does nothing on an empty list, so the lookup can open without an edit; the state is
    // therefore tested again before the code is written.
    if (!frasesEditando(Frases)) Alterar();
    TConsultaCID* c = ConsultaCID();
    c->usuario = Sessao().UsuarioEmUso;
    c->TeclaInicial.clear();
    if (c->ShowCid10() != TConsultaCID::Escolheu) return;
    const QString cid = c->CID10().trimmed();
    // At most the first four characters of the chosen code are kept.
    if (!cid.isEmpty() && frasesEditando(Frases)) regra::poe(Frases, "CID", cid.left(4));
}

void TCad_Frases2::Auditoria()
{
    if (!Frases->active() || Frases->isEmpty()) return;
    const QString u1 = regra::nulo(Frases, "USER1") ? QString() : regra::tx(Frases, "USER1");
    const QString u2 = regra::nulo(Frases, "USER2") ? QString() : regra::tx(Frases, "USER2");
    const auto data = [this](const char* c) {
        return regra::nulo(Frases, c) ? QString() : Frases->fieldByName(QLatin1String(c))->asDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    };
    // Only when both users are blank is there nothing to show. The two change lines are added only
    // if USER2 is filled.
    if (u1.isEmpty() && u2.isEmpty()) {
        ui::warning(QStringLiteral("Nenhuma Informação Disponível"));
        return;
    }
    QStringList linhas{QStringLiteral("Responsável pela inclusão:") + NomeDoUsuario(u1), QStringLiteral("Data da Inclusão:") + data("DATA1")};
    if (!u2.isEmpty())
        linhas << QStringLiteral("Responsável pela Ult. Alteração:") + NomeDoUsuario(u2) << QStringLiteral("Data da Alteração:") + data("DATA2");
    ui::information(linhas.join(QLatin1Char('\n')));
}
