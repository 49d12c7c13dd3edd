// The keyboard of the attendance window. The window reads every key typed on
// it before its controls and before the main menu (an application event
// filter, as a form with key preview): Enter moves to the next field, the
// Ctrl letters and Esc run the record commands, F3 to F12 the searches and
// pages, Ctrl and the arrows move between attendances, and with the
// parameter "ValidarAutorizacao" the special characters are refused in
// every field. The commands check the user's rights when they run, so a key
// reaches no more than the button would.
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>

#include "attendance/Cad_CPS.h"
#include "attendance/ContaInternacao.h"
#include "attendance/EstadoCPS.h"
#include "attendance/InsInter2.h"
#include "data/CamposRegra.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosInternacao.h"
#include "data/Parametros.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"
#include "ui_Cad_CPS.h"

namespace {

// The characters the guard of "ValidarAutorizacao" refuses.
const QString& cadCpsTeclasEspeciais()
{
    static const QString especiais = QStringLiteral("!@#$%¨&*()_=+[]\"\\/?.,{}´`^~ ");
    return especiais;
}

// Enter moves to the next field, except where it has a meaning of its own:
// grids (next column, post the line), texts of several lines and buttons.
// A cell editor of a grid (inside its viewport) keeps Enter and Esc: the
// grid ends the cell and goes on, or drops what was typed in the cell.
bool cadCpsTeclasNaCelula(QObject* o)
{
    for (QObject* p = o ? o->parent() : nullptr; p; p = p->parent())
        if (qobject_cast<QAbstractItemView*>(p)) return true;
    return false;
}

bool cadCpsTeclasEnterProprio(QObject* o)
{
    return qobject_cast<QAbstractItemView*>(o) || qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o) ||
           qobject_cast<QAbstractButton*>(o) || cadCpsTeclasNaCelula(o);
}

}  // namespace

void TCad_CPS::ligaTeclas() { qApp->installEventFilter(this); }

bool TCad_CPS::minhaTecla(QObject* o) const
{
    if (!o->isWidgetType() || !isVisible()) return false;
    auto* w = static_cast<QWidget*>(o);
    return w == this || isAncestorOf(w);
}

bool TCad_CPS::eventFilter(QObject* o, QEvent* e)
{
    const QEvent::Type tipo = e->type();
    if ((tipo != QEvent::KeyPress && tipo != QEvent::ShortcutOverride) || !minhaTecla(o)) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    int caractere = -1;
    if (mods == Qt::ControlModifier && k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z)
        caractere = k->key() - Qt::Key_A + 1;
    else if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && mods == Qt::NoModifier)
        caractere = 13;
    else if (k->key() == Qt::Key_Escape && mods == Qt::NoModifier)
        caractere = 27;
    else if (!k->text().isEmpty() && !(mods & Qt::ControlModifier))
        caractere = k->text().at(0).unicode();
    // A refused value in an edit takes the first Esc itself.
    if (caractere == 27 && cadCpsTeclasNaCelula(o)) return QWidget::eventFilter(o, e);
    if (caractere == 27)
        if (auto* edit = qobject_cast<ui::DBEdit*>(o); edit && edit->hasPendingText()) return QWidget::eventFilter(o, e);

    // The kit: Ctrl+Ins in the outpatient account's grids (a plain Ins adds a
    // line there), Ins in the main procedure.
    if (k->key() == Qt::Key_Insert &&
        ((mods == Qt::ControlModifier && (m_ui->GridProcedimento->isAncestorOf(static_cast<QWidget*>(o)) ||
                                          m_ui->GridMatMed->isAncestorOf(static_cast<QWidget*>(o)) || o == m_ui->GridProcedimento ||
                                          o == m_ui->GridMatMed)) ||
         (mods == Qt::NoModifier && o == m_ui->w_CodAtend))) {
        if (tipo == QEvent::KeyPress) ui::runGuarded([this] { SpeedButton28Click(); });
        e->accept();
        return true;
    }
    // In the inpatient line grids Ctrl+Ins launches a kit into the treatment.
    if (k->key() == Qt::Key_Insert && mods == Qt::ControlModifier) {
        auto* alvo = static_cast<QWidget*>(o);
        auto* conta = findChild<TContaInternacao*>(QStringLiteral("ContaInternacao"));
        for (const char* nome : {"DBGridInter3", "DBGrid32"}) {
            auto* grade = conta ? findChild<QWidget*>(QLatin1String(nome)) : nullptr;
            if (!grade || (alvo != grade && !grade->isAncestorOf(alvo))) continue;
            if (tipo == QEvent::KeyPress) ui::runGuarded([conta] { conta->SpeedButton38Click(); });
            e->accept();
            return true;
        }
    }
    // Which keys the window takes; the override keeps them from the menus.
    const bool ctrl = mods == Qt::ControlModifier;
    const bool semMods = mods == Qt::NoModifier;
    const int tecla = k->key();
    const bool funcao = (semMods && tecla >= Qt::Key_F3 && tecla <= Qt::Key_F12) ||
                        (ctrl && (tecla == Qt::Key_Up || tecla == Qt::Key_Down || tecla == Qt::Key_Left || tecla == Qt::Key_Right ||
                                  tecla == Qt::Key_F2 || tecla == Qt::Key_I));
    const bool comando = caractere == 5 || caractere == 7 || caractere == 14 || caractere == 27;
    const bool enter = caractere == 13 && !cadCpsTeclasEnterProprio(o);
    const bool guarda = xValidarAutorizacao == QLatin1String("S") && caractere > 0 && !ctrl &&
                        cadCpsTeclasEspeciais().contains(QChar(caractere));
    // Ctrl and the arrows move between attendances only while one is shown:
    // while it is typed they stay the edits' own.
    const bool seta = ctrl && (tecla == Qt::Key_Up || tecla == Qt::Key_Down || tecla == Qt::Key_Left || tecla == Qt::Key_Right);
    if (seta && !navegando()) return QWidget::eventFilter(o, e);
    if (!funcao && !comando && !enter && !guarda) return QWidget::eventFilter(o, e);
    if (tipo == QEvent::ShortcutOverride) {
        e->accept();
        return true;
    }
    bool tomou = false;
    ui::runGuarded([&] {
        if (guarda || enter || comando) tomou = FormKeyPress(static_cast<QWidget*>(o), caractere);
        if (!tomou && funcao) tomou = FormKeyDown(ctrl ? static_cast<int>(Qt::ControlModifier) | tecla : tecla);
    });
    // A refused command leaves the key taken all the same.
    return true;
}

bool TCad_CPS::FormKeyPress(QWidget* /*alvo*/, int caractere)
{
    const bool contaInternamento = m_ui->PageControl1->currentWidget() == m_ui->Tela3;
    switch (caractere) {
    case 13:
        focusNextChild();
        return true;
    case 5:
        if (contaInternamento) {
            EditaTratamento(QStringLiteral("Existe negação de acesso ao item do Tratamento\rpois a data \"Faturado em\" esta preenchida\r"
                                           "ACESSO: Não Mudar data \"Faturado em\" de um tratamento"));
        } else {
            ActEditarExecute();
        }
        return true;
    case 14:
        if (contaInternamento)
            IncluiTratamento();
        else if (navegando())
            ActIncluirExecute();
        return true;
    case 27:
        ActCancelarExecute();
        return true;
    case 7:
        if (!navegando() && cps1()->active()) ActGravarExecute();
        return true;
    default:
        break;
    }
    if (xValidarAutorizacao == QLatin1String("S") && cadCpsTeclasEspeciais().contains(QChar(caractere))) {
        ui::error(QStringLiteral("Atenção! O caractere especial ( ") + QChar(caractere) +
                  QStringLiteral(" ) não é válido na digitação do campo!") + QStringLiteral("\r") +
                  QStringLiteral("Entre em contato com o administrador do sistema!"));
        return true;
    }
    return false;
}

bool TCad_CPS::FormKeyDown(int tecla)
{
    const auto clica = [](QAbstractButton* b) {
        if (b->isEnabled()) b->click();
    };
    const auto pagina = [this](QWidget* p) {
        const int i = m_ui->PageControl1->indexOf(p);
        if (i >= 0 && m_ui->PageControl1->isTabVisible(i)) m_ui->PageControl1->setCurrentIndex(i);
    };
    const int ctrl = static_cast<int>(Qt::ControlModifier);
    // In every state: the basic data of the patient.
    if (tecla == Qt::Key_F5) {
        clica(m_ui->SB6);
        return true;
    }
    if (tecla == (ctrl | Qt::Key_I)) {
        ActImprimirExecute();
        return true;
    }
    if (tecla == (ctrl | Qt::Key_F2)) {
        Action5Execute();
        return true;
    }
    // The rest only while the attendance is shown, not while it is typed.
    if (!navegando()) return true;
    switch (tecla) {
    case Qt::Key_F3: clica(m_ui->BotaoNome); break;
    case Qt::Key_F4: abreSUSProcedimento(); break;
    case Qt::Key_F6: clica(m_ui->BotaoCodigo); break;
    case Qt::Key_F7: pagina(m_ui->Tela1); break;
    case Qt::Key_F8: pagina(m_ui->Tela2); break;
    case Qt::Key_F9: pagina(m_ui->TelaInternamento); break;
    case Qt::Key_F10: pagina(m_ui->Tela3); break;
    case Qt::Key_F11: pagina(m_ui->Imagens); break;
    case Qt::Key_F12: clica(m_ui->BotaoAuditoria); break;
    default:
        if (tecla == (ctrl | Qt::Key_Down)) clica(m_ui->Button1);
        else if (tecla == (ctrl | Qt::Key_Left)) clica(m_ui->Button2);
        else if (tecla == (ctrl | Qt::Key_Right)) clica(m_ui->Button3);
        else if (tecla == (ctrl | Qt::Key_Up)) clica(m_ui->Button4);
        break;
    }
    return true;
}

void TCad_CPS::abreSUSProcedimento()
{
    // The public system's procedure dialog, when this installation has it.
    if (!m_insProcedimentoSUS) {
        const ui::WindowRegistry::Factory cria = ui::windowRegistry().factory(QStringLiteral("TInsProcedimentoSUS"));
        if (!cria) return;
        m_insProcedimentoSUS = cria();
        m_insProcedimentoSUS->setParent(this, Qt::Dialog);
    }
    if (auto* dialogo = qobject_cast<QDialog*>(m_insProcedimentoSUS))
        dialogo->exec();
    else
        m_insProcedimentoSUS->show();
}

// ---------------------------------------------------------------- record commands

void TCad_CPS::ActIncluirExecute()
{
    EstadoCPS::RevisaoPendente = true;
    if (!navegando()) return;
    ExigeDireito(Direito::Incluir);
    mostra("Tela1", true);
    mostra("Tela2", true);
    const QString campo = Gravacao.IncluiAtendimento();
    if (QWidget* w = findChild<QWidget*>(campo)) w->setFocus();
    Foto->setParam(QStringLiteral("TIPO"), QStringLiteral("paciente0"));
    m_ui->Foto1->setText(QStringLiteral("Sem foto"));
}

void TCad_CPS::ActEditarExecute()
{
    MudaCorObrigatorio();
    db::DataSet* c = cps1();
    if (!c->active() || c->isEmpty()) return;
    const bool tratamentos = focusWidget() == m_ui->DBGridInter2;
    if (!tratamentos && !navegando()) {
        // Already in change: the procedure item being typed is dropped.
        db::DataSet* itens = DadosConta()->CPS2;
        if (itens && (itens->state() == db::State::Edit || itens->state() == db::State::Insert)) itens->cancel();
        return;
    }
    ExigeDireito(Direito::Alterar);
    if (!tratamentos) {
        if (SituacaoBloqueada && cps("A_SITUACAO") == QLatin1String("3")) {
            ui::information(QStringLiteral("C.P.S. Bloqueado!\rContacte com o Faturamento"));
            db::abort();
        }
        m_ui->w_Convenio->setFocus();
        c->enableControls();
        c->edit();
    } else {
        EditaTratamento(QStringLiteral("Atenção. Existe negação de acesso ao item do Tratamento\rpois a data \"Faturado em\" esta preenchida"));
    }
    SituacaoAnterior = cps("A_SITUACAO");
}

void TCad_CPS::ActGravarExecute()
{
    if (navegando() || !cps1()->active()) return;
    ExigeDireito(inserindo() ? Direito::Incluir : Direito::Alterar);
    // The edits write what is still being typed before the save reads the row.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>())
        if (e->hasFocus()) {
            e->commit();
        } else if (e->hasPendingText() && !e->commit() && e->hasPendingText()) {
            // A text refused when it was left (an unknown code) is not saved
            // as if the box were empty: the rule has spoken again.
            ui::focusLater(e);
            db::abort();
        }
    // A second attendance of the day is asked about here too (once): the
    // click on "Confirmar" that left the type box did not ask it there.
    if (inserindo() && !ChecaMesmoDia()) db::abort();
    // A new attendance of a kind its insurer does not take is not stored,
    // whatever was done after the refusal on leaving the type.
    if (inserindo())
        if (const QString recusa = RecusaLiberacao(); !recusa.isEmpty()) {
            ui::error(recusa);
            ui::focusLater(m_ui->w_TipoAtende);
            db::abort();
        }
    Gravacao.ActGravarExecute();
}

void TCad_CPS::ActCancelarExecute()
{
    // In a grid Esc drops the line being typed, and nothing more.
    if (auto* grade = qobject_cast<ui::DBGrid*>(focusWidget())) {
        if (db::DataSource* fonte = grade->dataSource())
            if (db::Query* ds = fonte->dataSet())
                if (auto* editavel = dynamic_cast<db::DataSet*>(ds)) editavel->cancel();
        return;
    }
    NaoConfirmarClick();
}

void TCad_CPS::EditaTratamento(const QString& recusa)
{
    db::DataSet* tratamento = DadosInternacao()->Inter2;
    if (!tratamento || !tratamento->active() || tratamento->isEmpty()) return;
    ExigeDireito(Direito::Alterar);
    if (!regra::nulo(tratamento, "A_DATADIA") &&
        DireitoCPS(Direito::Negacao, QStringLiteral("Não Mudar data \"Faturado em\" de um tratamento"))) {
        ui::error(recusa);
        db::abort();
    }
    if (regra::nulo(tratamento, "A_ENVIO") && tratamento->state() == db::State::Browse) tratamento->edit();
    db::Query* convenios = DadosConvenios()->Convenio;
    if (!convenios->active()) convenios->open();
    convenios->locate(QStringLiteral("CONVENIO"), {regra::inteiro(tratamento, "CONVENIO")});
    TInsInter2* janela = Gravacao.InsInter2();
    // The general discount is a private patient's.
    const bool particular = regra::tx(convenios, "PARTICULAR").trimmed() == QLatin1String("S");
    for (const char* nome : {"DBEdit8", "Label19"})
        if (auto* w = janela->findChild<QWidget*>(QLatin1String(nome))) w->setVisible(particular);
    janela->show();
    janela->raise();
}

void TCad_CPS::IncluiTratamento()
{
    db::DataSet* tratamento = DadosInternacao()->Inter2;
    if (!tratamento || !cps1()->active() || cps1()->isEmpty()) return;
    ExigeDireito(Direito::Alterar);
    if (!tratamento->active()) tratamento->open();
    if (tratamento->state() != db::State::Insert) tratamento->append();
    TInsInter2* janela = Gravacao.InsInter2();
    janela->show();
    janela->raise();
}
