// Small services of the main window besides the menu: the start panel, the
// back button, the shortcut bar, the field information, the help program,
// the SMS and message buttons and the trace hook.
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosUsuarios.h"
#include "shell/xPrincipal.h"
#include "data/Dados.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"

namespace {

// The child windows the user can see, front-most last.
QList<QMdiSubWindow*> utilitariosFilhas(QMdiArea* area)
{
    QList<QMdiSubWindow*> filhas;
    if (!area) return filhas;
    // Stacking order runs from the back-most window to the front-most, and callers rely on that.
    // Windows without a widget are dropped, so callers use widget() without a null test.
    // isHidden() is true only for a window itself hidden, not for one whose parent is not shown
    // yet.
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder))
        if (!sub->isHidden() && sub->widget()) filhas << sub;
    return filhas;
}

// Upper case of the letters a to z only: accented letters keep their case.
QString utilitariosMaiusculas(QString texto)
{
    // Works on the by-value copy, so the caller's text is untouched. "Campo Obrigatório" becomes
    // "CAMPO OBRIGATóRIO".
    for (QChar& c : texto)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return texto;
}

// An empty name stands for no source or no data set; Action1Execute takes it as the sign to show
// nothing.
QString utilitariosNomeDataSet(db::DataSource* fonte)
{
    return fonte && fonte->dataSet() ? fonte->dataSet()->objectName() : QString();
}

}  // namespace

// Call once, after the buttons and the menu action exist. A second call would connect every
// handler again, so one click on Casa would toggle the panel twice, and a second Action1 would
// make the shortcut ambiguous.
void TPrincipal::ligaUtilitarios()
{
    connect(Casa, &QToolButton::clicked, this, ui::guarded([this] { CasaClick(); }));
    connect(SpeedButton6, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton6Click(); }));
    connect(BotaoSMS, &QToolButton::clicked, this, ui::guarded([this] { BotaoSMSClick(); }));
    connect(BotaoMensagens, &QToolButton::clicked, this, ui::guarded([this] { BotaoMensagensClick(); }));
    connect(ExiberEsconderBarradeAtalho1, &QAction::triggered, this,
            ui::guarded([this] { ExiberEsconderBarradeAtalho1Click(); }));
    Action1 = new QAction(QStringLiteral("Informações sobre Registros"), this);
    Action1->setObjectName(QStringLiteral("Action1"));
    Action1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+I")));
    Action1->setShortcutContext(Qt::ApplicationShortcut);
    // No menu holds this action; its shortcut works only because the action is added to a widget.
    addAction(Action1);
    connect(Action1, &QAction::triggered, this, ui::guarded([this] { Action1Execute(); }));
}

void TPrincipal::CasaClick()
{
    // With no child window to uncover, the start panel stays as it is.
    if (utilitariosFilhas(mdiArea()).isEmpty()) return;
    PanelPrincipal->setVisible(PanelPrincipal->isHidden());
    LabelTopo->setText(QStringLiteral("Assistência Profissional"));
}

void TPrincipal::SpeedButton6Click()
{
    const QList<QMdiSubWindow*> filhas = utilitariosFilhas(mdiArea());
    if (filhas.isEmpty()) {
        ui::warning(QStringLiteral("Não existe tela anterior a essa"));
        return;
    }
    // The first entry is the back-most window. With A, B and C stacked and C in front, A is
    // chosen, and at(1) below is B, the one directly above it.
    QMdiSubWindow* ultima = filhas.first();
    LabelTopo->setText(ultima->widget()->windowTitle());
    showChild(ultima);
    // The physician's record that was in front of it refreshes its patient list.
    if (filhas.size() > 1) {
        QWidget* anterior = filhas.at(1)->widget();
        if (anterior == child(QStringLiteral("TCad_CPSMed"))) {
            if (auto* paginas = anterior->findChild<QTabWidget*>(QStringLiteral("PageControl5")); paginas && paginas->count() > 1) {
                // Going to page 1 and back to 0 makes the tab widget signal a page change even
                // when page 0 was already current; setting 0 alone would then signal nothing.
                paginas->setCurrentIndex(1);
                paginas->setCurrentIndex(0);
            }
            if (TDados* d = Dados(); d && DadosAtendimento()->CPS1) {
                // Closing first makes open() run the query again; a data set that was closed is
                // simply opened.
                if (DadosAtendimento()->CPS1->active()) DadosAtendimento()->CPS1->close();
                DadosAtendimento()->CPS1->open();
            }
        }
    }
}

void TPrincipal::ExiberEsconderBarradeAtalho1Click()
{
    db::DataSet& usuario = *DadosUsuarios()->Vendedor;
    // Taken before the bar changes, since the same value is stored below.
    const bool mostra = PanelAtalho->isHidden();
    // The bar changes at once; the choice goes to the user's row for the next login.
    mostraBarraDeAtalho(mostra);
    // Without a current user row the bar still toggles, but the choice is not kept.
    if (!usuario.active() || usuario.isEmpty()) return;
    // A row already being edited or inserted keeps its state, and the post below saves its pending
    // changes too.
    if (usuario.state() == db::State::Browse) usuario.edit();
    // TSenha::FormShow reads this column at login and triggers this same action when it holds "N".
    usuario.fieldByName(QStringLiteral("BARRAPROG"))->setValue(mostra ? QStringLiteral("S") : QStringLiteral("N"));
    usuario.post();
}

void TPrincipal::Action1Execute()
{
    QMdiSubWindow* ativa = mdiArea() ? mdiArea()->activeSubWindow() : nullptr;
    if (!ativa || !ativa->widget()) return;
    QWidget* foco = ativa->widget()->focusWidget();
    QString campo, tabela;
    bool obrigatorio = false;
    // Any control other than these two leaves tabela empty, and the method ends without a message.
    if (auto* edit = qobject_cast<ui::DBEdit*>(foco)) {
        campo = edit->dataField();
        tabela = utilitariosNomeDataSet(edit->dataSource());
        if (db::Field* f = edit->field()) obrigatorio = f->required;
    } else if (auto* grade = qobject_cast<ui::DBGrid*>(foco)) {
        tabela = utilitariosNomeDataSet(grade->dataSource());
        // When the column has no field, the message still names the table, with an empty field
        // name and "not required".
        if (db::Field* f = grade->dataModel()->columnField(grade->currentIndex().column())) {
            campo = f->fieldName();
            obrigatorio = f->required;
        }
    }
    if (tabela.isEmpty()) return;
    const QString obriga = obrigatorio ? QStringLiteral("Campo Obrigatório") : QStringLiteral("Campo não Obrigatório");
    ui::information(QStringLiteral("INFORMAÇÕES SOBRE O CAMPO\r\rNome do Campo:") + utilitariosMaiusculas(campo)
                    + QStringLiteral("\rTabela:") + utilitariosMaiusculas(tabela) + QLatin1Char('\r')
                    + utilitariosMaiusculas(obriga));
}

void TPrincipal::MostraAjuda(const QString& topico)
{
    const QString programa = Arquivos::IniConfig
        ? Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("manual")).trimmed()
        : QString();
    const QFileInfo arquivo(programa);
    // Started without a shell: the topic is one argument, whatever it holds.
    if (programa.isEmpty() || !arquivo.isFile() || !arquivo.isExecutable()
        || !QProcess::startDetached(arquivo.absoluteFilePath(), {topico})) {
        ui::warning(QStringLiteral("O aplicativo de Ajuda nao pode ser encontrado.\rProvavelmente ele não está instalado.\r"
                                   "Entre em contato com o administrador do sistema."));
    }
}

void TPrincipal::MostraAuditoriaCodigo(const QString& texto)
{
    // With the trace switched off the text is dropped.
    if (!AuditoriaCodigo) return;
    w_Arquivos->setText(texto);
    w_Arquivos->show();
}

void TPrincipal::BotaoSMSClick()
{
    QWidget* sms = criaDialogo(QStringLiteral("TSMS"));
    if (!sms) return;
    // Placed against the main window's top right: with that window at 0,0 and 1920 wide, the
    // dialog goes to 1560,94.
    sms->move(geometry().x() + width() - 360, geometry().y() + 94);
    mostraDialogo(QStringLiteral("TSMS"), true, QString());
}

void TPrincipal::BotaoMensagensClick()
{
    const ui::WindowRegistry* registro = registry();
    // A missing registry gives an empty factory, so the one test below covers both cases.
    const ui::WindowRegistry::Factory fabrica =
        registro ? registro->factory(QStringLiteral("TMostraMensagemCarta")) : ui::WindowRegistry::Factory();
    if (!fabrica) return;
    QWidget* janela = fabrica();
    if (!janela) return;
    // A new window each time: the list is read afresh.
    janela->setParent(this, Qt::Dialog);
    auto* dialogo = qobject_cast<QDialog*>(janela);
    if (!dialogo) {
        // show() returns at once, so the window can't be deleted here and frees itself when
        // closed.
        janela->setAttribute(Qt::WA_DeleteOnClose, true);
        janela->setWindowModality(Qt::ApplicationModal);
        janela->show();
        return;
    }
    // Blocks until the dialog is closed; only then may it be deleted and the new messages looked
    // up.
    dialogo->exec();
    delete dialogo;
    // Messages read there no longer count as new.
    BuscaMensagem();
}
