// Record navigation, direct searches, keys and the authorship box of the
// patient form.
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>
#include <optional>

#include "core/Formatacao.h"
#include "data/DadosPacientes.h"
#include "data/Navegacao.h"
#include "data/UtilJanelas.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "patients/Cad_Pacientes.h"
#include "patients/FingerMao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_Pacientes.h"

namespace {

const QString kNavIrPara = QStringLiteral("Ir Para");
const QString kNavNaoEncontrado = QStringLiteral("Registro não Encontrado!");

// Goes through double and then a whole number, so a key delivered as a floating value prints
// without decimals or exponent: 1234567.0 gives "1234567". A null value gives "0".
QString navCodigoTexto(const QVariant& v) { return QString::number(static_cast<qlonglong>(v.toDouble())); }

// A whole number typed into a prompt; an unreadable one is refused with the
// conversion's message and gives nothing.
std::optional<qlonglong> navNumero(const QString& texto)
{
    // The whole trimmed text must convert: " 12 " gives 12 and "12a" is refused. A sign is
    // accepted here; the caller drops values that are not positive.
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    if (!ok) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("'") + texto + QStringLiteral("' não é um valor inteiro válido"));
        return std::nullopt;
    }
    return n;
}

// Puts a small search button beside a field of a grid layout.
QPushButton* navBotaoAoLado(QWidget* campo, const QString& nome, const QString& texto, const QString& dica)
{
    auto* grade = qobject_cast<QGridLayout*>(campo->parentWidget() ? campo->parentWidget()->layout() : nullptr);
    auto* botao = new QPushButton(texto);
    botao->setObjectName(nome);
    botao->setToolTip(dica);
    // Without focus of its own the button leaves the cursor in the field when clicked and is
    // skipped by the Tab key.
    botao->setFocusPolicy(Qt::NoFocus);
    botao->setMaximumWidth(28);
    // With no grid around the field, the button only gets the same parent and no place in a
    // layout.
    if (!grade) {
        botao->setParent(campo->parentWidget());
        return botao;
    }
    auto* caixa = new QWidget;
    auto* linha = new QHBoxLayout(caixa);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(2);
    // The box must take over the field's grid cell while the field is still in it; only then is
    // the field moved into the box. replaceWidget hands back the old layout item, which the caller
    // has to delete.
    delete grade->replaceWidget(campo, caixa);
    linha->addWidget(campo, 1);
    linha->addWidget(botao);
    return botao;
}

}  // namespace

// Builds the navigation actions, the function keys and the three search buttons that are added at
// run time. Like the other set-up methods it is meant to run once, because each call adds actions
// and connections.
void TCad_Pacientes::ligaNavegacao()
{
    for (int tipo = 1; tipo <= 4; ++tipo) {
        // Both arrays are indexed by tipo - 1 and must stay in step: tipo 1 is "Primeiro" on
        // Ctrl+Down and tipo 4 is "Ultimo" on Ctrl+Up. The same number goes on to Navega.
        static const char* const kTextos[] = {"Primeiro", "Anterior", "Próximo", "Ultimo"};
        static const Qt::Key kTeclas[] = {Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up};
        auto* a = new QAction(QString::fromUtf8(kTextos[tipo - 1]), this);
        a->setObjectName(QStringLiteral("Action%1").arg(tipo));
        a->setShortcut(QKeySequence(Qt::CTRL | kTeclas[tipo - 1]));
        // The shortcut works only while the focus is inside this form, so other open windows can
        // use the same keys.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, tipo] {
            ui::runGuarded([this, tipo] {
                // Moving is allowed only while viewing; a record being edited or inserted is not
                // left by a key press.
                if (paciente()->state() == db::State::Browse) Navega(tipo);
            });
        });
    }
    // Registers a key without a menu entry. The function is copied into the connection, so the
    // temporary lambda passed in may go away.
    const auto tecla = [this](const QKeySequence& k, auto fn) {
        auto* a = new QAction(this);
        a->setShortcut(k);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [fn] { ui::runGuarded(fn); });
    };
    tecla(QKeySequence(Qt::Key_F7), [this] { PageControl1->setCurrentWidget(m_ui->Tela1); });
    tecla(QKeySequence(Qt::Key_F8), [this] { PageControl1->setCurrentWidget(m_ui->Tela2); });
    tecla(QKeySequence(Qt::Key_F9), [this] { PageControl1->setCurrentWidget(m_ui->Imagens); });
    tecla(QKeySequence(Qt::Key_F6), [this] {
        if (paciente()->state() == db::State::Browse) BotaoCodigoClick();
    });
    tecla(QKeySequence(Qt::Key_F12), [this] {
        if (paciente()->state() == db::State::Browse) BotaoAuditoriaClick();
    });

    // Search buttons beside the fields they search.
    auto* sb18 = navBotaoAoLado(m_ui->w_GAVETA, QStringLiteral("SpeedButton18"), QStringLiteral("..."), QStringLiteral("Buscar pela Ficha Amb."));
    auto* sb19 = navBotaoAoLado(m_ui->w_GAVETA2, QStringLiteral("SpeedButton19"), QStringLiteral("..."),
                                QStringLiteral("Buscar pelo Prontuário Intern."));
    auto* sb20 = navBotaoAoLado(m_ui->DBEdit7, QStringLiteral("SpeedButton20"), QStringLiteral("..."),
                                QStringLiteral("Buscar pelo Prontuário Antigo"));
    // Shown with the old record number only (parameter "MostrarProntuarioAntigo").
    sb20->setVisible(false);
    const auto liga = [this](QPushButton* b, void (TCad_Pacientes::*fn)()) {
        connect(b, &QPushButton::clicked, this, [this, fn] { ui::runGuarded([this, fn] { (this->*fn)(); }); });
    };
    liga(m_ui->BotaoCodigo, &TCad_Pacientes::BotaoCodigoClick);
    liga(m_ui->BotaoAuditoria, &TCad_Pacientes::BotaoAuditoriaClick);
    liga(m_ui->SpeedButton5, &TCad_Pacientes::SpeedButton5Click);
    liga(m_ui->SpeedButton6, &TCad_Pacientes::SpeedButton6Click);
    liga(m_ui->SpeedButton7, &TCad_Pacientes::SpeedButton7Click);
    liga(sb18, &TCad_Pacientes::SpeedButton18Click);
    liga(sb19, &TCad_Pacientes::SpeedButton19Click);
    liga(sb20, &TCad_Pacientes::SpeedButton20Click);
}

void TCad_Pacientes::Navega(int tipo)
{
    // The form's own DataSource is moved by the shared navigation routine, with the key column,
    // its generator and the direction as arguments.
    NavegaRegistro(QStringLiteral("CODIGOPAC"), QStringLiteral("GEN_CODIGOPAC"), DataSource, tipo, 1);
    MudaCorObrigatorio();
}

namespace {

// The code of the first patient matching `condicao` (bound to :VALOR).
QVariant navPrimeiroCodigo(const QString& condicao, const QVariant& valor)
{
    // Several patients can share a value; the order by code makes the answer the lowest one, so
    // codes 12 and 40 give 12. The condition is SQL text and must come from a literal in this
    // code, while the typed value is bound. No match gives an invalid QVariant.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 CODIGOPAC FROM PACIENTE"), condicao, QStringLiteral("ORDER BY CODIGOPAC")});
    q.setParam(QStringLiteral("VALOR"), valor);
    q.open();
    return q.isEmpty() ? QVariant() : q.fieldByName(QStringLiteral("CODIGOPAC"))->value();
}

// Shows the patient `codigo`, or the patient shown before with the warning.
void navPosiciona(const QVariant& codigo, const QString& anterior)
{
    if (codigo.isValid()) {
        // The shared patient selection is set first and the list is refreshed afterwards, so the
        // form shows the patient just found.
        Dados()->FixaPaciente(navCodigoTexto(codigo));
        DadosPacientes()->Paciente->refresh();
        return;
    }
    // After a failed search the earlier code is set again, or "0" when no patient was shown.
    Dados()->FixaPaciente(anterior.isEmpty() ? QStringLiteral("0") : anterior);
    ui::showMessage(ui::MsgKind::Warning, kNavNaoEncontrado);
}

// Typed texts are compared as texts of any length: a text longer than the
// column finds nothing instead of failing.
struct NavBusca {
    const char* prompt;
    const char* condicao;
    // Numero takes a positive whole number, Texto the answer as typed, TextoAparado the answer
    // without outer blanks, and Digitos only its digits.
    enum Tipo { Numero, Texto, TextoAparado, Digitos } tipo;
};

// Common path of the direct searches: ask, remember the patient shown, convert the answer by its
// type, look up the code and show it. A cancelled or empty answer changes nothing.
void cadPacNavBusca(db::DataSet* p, const NavBusca& b)
{
    const std::optional<QString> resposta = ui::inputBox(kNavIrPara, QString::fromUtf8(b.prompt));
    if (!resposta || resposta->isEmpty()) return;
    const QString anterior = p->active() && !p->isEmpty() ? navCodigoTexto(p->fieldByName(QStringLiteral("CODIGOPAC"))->value()) : QString();
    QVariant valor;
    if (b.tipo == NavBusca::Numero) {
        const std::optional<qlonglong> n = navNumero(core::RetiraAcentos(*resposta));
        // An unreadable number has already been reported by navNumero; zero and negative numbers
        // end the search silently.
        if (!n || *n <= 0) return;
        valor = *n;
    } else if (b.tipo == NavBusca::Digitos) {
        // A CPF typed with its points and dash is stored as its digits.
        QString digitos;
        // For example "111.222.333-44" is searched as "11122233344".
        for (QChar c : *resposta)
            if (c.isDigit()) digitos += c;
        if (digitos.isEmpty()) return;
        valor = digitos;
    } else {
        valor = b.tipo == NavBusca::TextoAparado ? resposta->trimmed() : *resposta;
    }
    navPosiciona(navPrimeiroCodigo(QString::fromUtf8(b.condicao), valor), anterior);
}

}  // namespace

void TCad_Pacientes::BotaoCodigoClick()
{
    cadPacNavBusca(paciente(), {"Codigo...", "WHERE CODIGOPAC = :VALOR", NavBusca::Numero});
    MudaCorObrigatorio();
}

void TCad_Pacientes::SpeedButton20Click()
{
    // The answer is read as a whole number and compared as text, so "0012" looks for the record
    // number "12".
    cadPacNavBusca(paciente(), {"Prontuário Antigo...", "WHERE PRONTUARIO = CAST(:VALOR AS VARCHAR(8))", NavBusca::Numero});
}

void TCad_Pacientes::SpeedButton5Click()
{
    cadPacNavBusca(paciente(), {"Identidade...", "WHERE IDENTIDADE = CAST(:VALOR AS VARCHAR(60))", NavBusca::TextoAparado});
}

void TCad_Pacientes::SpeedButton6Click() { cadPacNavBusca(paciente(), {"CPF...", "WHERE A_CPF = CAST(:VALOR AS VARCHAR(60))", NavBusca::Digitos}); }

void TCad_Pacientes::SpeedButton7Click() { cadPacNavBusca(paciente(), {"Matricula...", "WHERE MATRICULA = CAST(:VALOR AS VARCHAR(60))", NavBusca::Texto}); }

void TCad_Pacientes::SpeedButton18Click()
{
    // Same prompt as SpeedButton19Click but another column: GAVETA here, GAVETA1 there.
    cadPacNavBusca(paciente(), {"Ficha...", "WHERE GAVETA = :VALOR", NavBusca::Numero});
}

void TCad_Pacientes::SpeedButton19Click()
{
    cadPacNavBusca(paciente(), {"Ficha...", "WHERE GAVETA1 = :VALOR", NavBusca::Numero});
}

void TCad_Pacientes::BotaoAuditoriaClick()
{
    db::DataSet* p = paciente();
    if (!p->active() || p->isEmpty()) return;
    // Reads a column of the current patient as text; the check above guarantees that there is a
    // row.
    const auto tx = [p](const char* c) { return p->fieldByName(QLatin1String(c))->asString(); };
    MostraAuditoria(tx("USER1"), tx("USER2"), tx("DATA1"), tx("DATA2"), tx("IP"), tx("VERSAO"), tx("IP1"), tx("VERSAO1"));
}

void TCad_Pacientes::IdentificaPacienteDigital()
{
    // Nothing is asked of the fingerprint reader unless xLeitor is "S".
    if (xLeitor != QLatin1String("S")) return;
    const double codigo = IdentificaDigital(QStringLiteral("PACIENTE"));
    // Only a positive code changes the patient. The cast matters: printing the double directly
    // would turn 1234567 into 1.23457e+06.
    if (codigo > 0) Dados()->FixaPaciente(QString::number(static_cast<qint64>(codigo)));
}
