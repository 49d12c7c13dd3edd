// The presets the main window puts on the scheduling window and on the
// report dialogs it opens from the menu.
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QPalette>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QWidget>
#include <functional>

#include "data/DadosAgenda.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosProfissionais.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "shell/Predefinicoes.h"
#include "shell/xPrincipal.h"
#include "data/Dados.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"

namespace {

using predefinicao::Le;
using predefinicao::Mostra;
using predefinicao::Poe;

// Returns null when there is no control of that name or when it is of another type than T. The
// window itself is not tested, so callers must pass a valid one.
template <class T = QWidget>
T* marcacaoControle(QWidget* janela, const char* nome)
{
    return janela->findChild<T*>(QLatin1String(nome));
}

// Colours arrive as the system stores them ($00BBGGRR).
void marcacaoPinta(QWidget* janela, const char* nome, quint32 bbggrr)
{
    QWidget* w = marcacaoControle(janela, nome);
    if (!w) return;
    const QColor cor = ui::colorFromNumber(bbggrr);
    QPalette p = w->palette();
    // Both roles are set because panels paint their background with Window and edit fields with
    // Base; the rest of the control's palette is kept. With blue in the high byte, 0x800000 is a
    // dark blue and 0xFDF4EE is red EE, green F4, blue FD.
    p.setColor(QPalette::Window, cor);
    p.setColor(QPalette::Base, cor);
    w->setPalette(p);
    // Without this a plain child widget would not fill itself with its own Window colour, and the
    // parent would show through.
    w->setAutoFillBackground(true);
}

QString marcacaoApelido()
{
    TDados* d = Dados();
    // Each test guards the next, so the field is read just from an open dataset with a row.
    // Otherwise the name is empty and the label ends after its fixed text.
    if (!d || !DadosEmpresa()->Empresas || !DadosEmpresa()->Empresas->active() || DadosEmpresa()->Empresas->isEmpty()) return QString();
    return DadosEmpresa()->Empresas->fieldByName(QStringLiteral("APELIDO"))->asString().trimmed();
}

// The field of the grid's selected column.
QString marcacaoCampoSelecionado(QTableView* grade)
{
    auto* dbgrade = qobject_cast<ui::DBGrid*>(grade);
    // Covers a null grid as well as one of another class. The empty name matches no field the
    // caller compares with.
    if (!dbgrade) return QString();
    db::Field* f = dbgrade->dataModel()->columnField(dbgrade->currentIndex().column());
    return f ? f->fieldName() : QString();
}

}  // namespace

QWidget* TPrincipal::abreMarcacao()
{
    const QString classe = QStringLiteral("TRegMarcacao");
    // Asked before AbrirForm, because afterwards a window opened just now could not be told from
    // one that was already there.
    const bool existia = child(classe) != nullptr;
    QWidget* marcacao = AbrirForm(classe);
    if (!marcacao) return nullptr;
    // A window that was already open gets its activation method called here; Chama does nothing if
    // the class has no such method.
    if (existia) predefinicao::Chama(marcacao, "FormActivate");
    const QString titulo = QStringLiteral("Marcacao de Consultas");
    marcacao->setWindowTitle(titulo);
    if (QMdiSubWindow* sub = subWindow(classe)) sub->setWindowTitle(titulo);
    Poe(marcacao, "Autorizacao", 0);
    preparamarcacao(marcacao);
    PanelPrincipal->hide();
    // A window that already existed is brought up last, once its presets are in place and the
    // start panel is hidden.
    if (QMdiSubWindow* sub = subWindow(classe); sub && existia) showChild(sub);
    return marcacao;
}

void TPrincipal::preparamarcacao(QWidget* marcacao)
{
    db::Query& medicos = *DadosProfissionais()->PesquisaMed;
    medicos.close();
    // Replaces one line of a statement whose other lines are set elsewhere, so adding or removing
    // lines there would put this WHERE in the wrong place. The query is closed before the change
    // and reopened after it.
    medicos.setSqlLine(2, QStringLiteral("WHERE MEDICOS.ATIVO='S' AND (MEDICOS.AMB='S' OR MEDICOS.EME='S' OR MEDICOS.LAUDO='S')"));
    medicos.open();

    bool numero = false;
    // Reopening loses the position, so the professional chosen in the window is located again. "
    // 27 " is trimmed and finds 27; an empty or non-numeric text leaves numero false and skips the
    // search.
    const int profissional = Le(marcacao, "w_Codigo").toString().trimmed().toInt(&numero);
    if (numero) medicos.locate(QStringLiteral("A_MEDICOS"), {profissional});

    // A patient just registered from the scheduling window goes into the
    // appointment the user was filling.
    QWidget* pacientes = child(QStringLiteral("TCad_Pacientes"));
    // The patient is carried over just when the patient window was called from scheduling and the
    // current appointment has no patient yet.
    if (pacientes && Le(pacientes, "w_Voltar").toString() == QLatin1String("RegMarcacao") && DadosAgenda()->Marcacao
        && DadosAgenda()->Marcacao->active() && !DadosAgenda()->Marcacao->isEmpty()
        && DadosAgenda()->Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->asString().isEmpty()) {
        auto* grade = marcacaoControle<QTableView>(marcacao, "DBGrid1");
        // focusWidget gives the child that last had the focus inside this window, even while
        // another window is the active one.
        QWidget* ativo = marcacao->focusWidget();
        const bool naColuna = (grade && marcacaoCampoSelecionado(grade) == QLatin1String("CODIGOPAC"))
                              || (ativo && ativo->objectName() == QLatin1String("r_CodigoPac"));
        if (naColuna) {
            // An appointment already being inserted or edited keeps its state. The change is not
            // posted here; it stays pending in the record.
            if (DadosAgenda()->Marcacao->state() == db::State::Browse) DadosAgenda()->Marcacao->edit();
            db::Field* codigo = DadosAgenda()->Marcacao->fieldByName(QStringLiteral("CODIGOPAC"));
            if (codigo->asString().isEmpty() && DadosPacientes()->Paciente && DadosPacientes()->Paciente->active() && !DadosPacientes()->Paciente->isEmpty())
                codigo->setValue(DadosPacientes()->Paciente->fieldByName(QStringLiteral("CODIGOPAC"))->value());
            Poe(pacientes, "w_Voltar", QStringLiteral("RegMarcacao"));
        }
    }
    if (!medicos.active()) medicos.open();

    if (auto* grade = marcacaoControle<QTableView>(marcacao, "DBGrid1")) {
        // Columns go by logical position counted from 0, so changing the grid's column order means
        // revising these numbers and the 15 below.
        for (int coluna : {3, 4, 5, 12, 13, 16}) grade->setColumnHidden(coluna, true);
        if (LeParametro(QStringLiteral("MarcacaoTelefoneVisivel")) != QLatin1String("S")) grade->setColumnHidden(15, true);
    }
    Mostra(marcacao, "DBMedicoSol", false);
    Mostra(marcacao, "DBMedicoSolx", false);
    Mostra(marcacao, "r_Obs", true);
    Poe(marcacao, "LabelObs", QStringLiteral("Observação"));

    marcacaoPinta(marcacao, "Panel12", 0x800000);
    marcacaoPinta(marcacao, "Edit1", 0xFDF4EE);
    marcacaoPinta(marcacao, "Panel7", 0xFF0000);
    marcacaoPinta(marcacao, "Panel5", 0xFF0000);
    for (const char* nome : {"DBGrid1", "DBGrid3", "DBGrid4"})
        if (auto* grade = marcacaoControle<ui::DBGrid>(marcacao, nome)) grade->setTitleColor(ui::colorFromNumber(0xF4CDAA));

    if (QWidget* estados = marcacaoControle(marcacao, "dbrgEstado")) {
        const QList<QRadioButton*> opcoes = estados->findChildren<QRadioButton*>();
        // Indexes 5 and 6 need at least seven buttons. They follow the order in which findChildren
        // returns them, so inserting an option earlier would move the new captions to other
        // buttons.
        if (opcoes.size() > 6) {
            opcoes[5]->setText(QStringLiteral("Atrasado"));
            opcoes[6]->setText(QStringLiteral("Retorno"));
        }
    }
    if (DadosProfissionais()->MedSolicitante) DadosProfissionais()->MedSolicitante->close();
}

// Applies the presets for one menu item and returns what must be run afterwards to undo part of
// them. For items other than "Opcao117" the function is empty, and calling an empty std::function
// throws, so the caller has to test it first.
std::function<void()> TPrincipal::predefineDialogo(const QString& item, QWidget* dialogo)
{
    // The admissions and discharges lists share one filter.
    if (item == QLatin1String("Opcao22")) Poe(dialogo, "w_Horizontal", QStringLiteral("1"));
    if (item == QLatin1String("Opcao23")) Poe(dialogo, "w_Horizontal", QStringLiteral("2"));
    if (item == QLatin1String("RelatriodeMarcao1"))
        LabelTopo->setText(QStringLiteral("Korvantelo - Sistema de Faturamento ") + marcacaoApelido());
    if (item != QLatin1String("Opcao117")) return {};

    // The production report of the logged-in professional.
    LabelTopo->setText(QStringLiteral("Sistema de Faturamento ") + marcacaoApelido());
    dialogo->resize(dialogo->width(), 380);
    const char* const escondidos[] = {"w_TipoAtend", "w_Enviadas", "w_TipoFaturas", "gbGuia"};
    Mostra(dialogo, "w_Medicos", false);
    Poe(dialogo, "w_TodosMedicos", false);
    for (const char* nome : escondidos) Mostra(dialogo, nome, false);
    db::DataSet& usuario = *DadosUsuarios()->Vendedor;
    // With no user row the value is an invalid QVariant, which Poe writes to a text control as
    // empty text.
    const QVariant medico = usuario.active() && !usuario.isEmpty() ? usuario.fieldByName(QStringLiteral("MEDICO"))->value()
                                                                   : QVariant();
    for (const char* nome : {"x_med1", "x_Med2", "w_Medico1", "w_Medico2"}) Poe(dialogo, nome, medico);
    Poe(dialogo, "w_Horizontal", QStringLiteral("1"));
    Poe(dialogo, "w_Vertical", QStringLiteral("17"));
    Poe(dialogo, "w_SubMenu", QStringLiteral("-1"));
    // The array of names is copied into the function, so it outlives this call, but the dialog is
    // held as a plain pointer and must still exist when the function runs. The controls are shown
    // again because the dialog is kept and can be reopened.
    return [dialogo, escondidos] {
        for (const char* nome : escondidos) Mostra(dialogo, nome, true);
    };
}
