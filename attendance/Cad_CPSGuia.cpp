// Guide, authorisation and requester fields of the attendance: the guide's
// protection and its duplicate check (against every attendance stored, by
// this or another workstation), the biometrics marks, the searches of an
// attendance by its guide, the date and place shortcuts, the requester
// lookups and hints, the copy of the ANS data of the patient's previous
// attendance and the check of the TISS attendance type.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QPoint>
#include <QtCore/QScopeGuard>
#include <QtCore/QTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <functional>
#include <optional>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSInterno.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPS.h"

namespace {

// Shift is allowed, so capitals count as letters. With Ctrl or Alt held the answer is false, which
// leaves shortcuts such as Ctrl+C to the edit.
bool cadCpsGuiaLetra(const QKeyEvent* e)
{
    return e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool cadCpsGuiaEspaco(const QKeyEvent* e) { return e->key() == Qt::Key_Space && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)); }

// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both are tested.
bool cadCpsGuiaEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// The first column of the first row of a statement with one text parameter; empty when none.
QString cadCpsGuiaLe(const QString& sql, const QString& nome, const QVariant& valor)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(nome, valor);
    q.open();
    // A missing row and a blank column both come back as an empty string. DBEdit18Exit relies on
    // this and takes either one for an unknown code.
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
}

// The council of a council type code, as the requesters' table names it.
QString cadCpsGuiaConselho(const QString& tipo)
{
    // One row can serve several type codes, written as two-digit groups with a blank between them.
    // Keep that form when adding a code, because the search below splits the text at the blanks.
    static const struct {
        const char* codigos;
        const char* conselho;
    } conselhos[] = {{"01 13 16 25", "CRM"}, {"02 17", "CRO"}, {"03", "CREFITO"}, {"04 35", "CRP"},       {"05", "CRF"},  {"06", "CRFA"},
                     {"07 08 10 12 21", "CFF"}, {"11", "CRB"},  {"36", "CRN"},       {"37", "CRBM"}, {"38", "COREN"}};
    // Just the first two characters count, so a type that begins with "17" gives CRO. A shorter
    // text skips the search and ends at "X".
    const QString codigo = tipo.left(2);
    if (codigo.size() == 2)
        for (const auto& c : conselhos)
            if (QString::fromLatin1(c.codigos).split(QLatin1Char(' ')).contains(codigo)) return QString::fromLatin1(c.conselho);
    // "X" is the answer for a type the table does not hold. w_RCMMouseDown passes it to its query
    // like a council's name.
    return QStringLiteral("X");
}

}  // namespace

// Connects the guide, authorisation, date and requester controls to their handlers. Run it once
// per window: a second run would connect the buttons again and create a second biometrics menu.
void TCad_CPS::ligaGuia()
{
    // These edits are found by object name, so renaming one in the form means changing the name
    // here too. The handlers below use the pointers without testing them, so the four edits must
    // exist when this runs.
    auto* solCnpj = findChild<ui::DBEdit*>(QStringLiteral("w_SolCNPJ"));
    auto* rcm = findChild<ui::DBEdit*>(QStringLiteral("w_RCM"));
    auto* ufSol = findChild<ui::DBEdit*>(QStringLiteral("w_UfCremebSol"));
    auto* localGuia = findChild<ui::DBEdit*>(QStringLiteral("w_LocalGuia"));
    // A button the form lacks is passed over, so its shortcut is simply absent. The member
    // function is called inside ui::runGuarded.
    const auto clique = [this](const char* nome, void (TCad_CPS::*fn)()) {
        if (auto* b = findChild<QPushButton*>(QLatin1String(nome)))
            connect(b, &QPushButton::clicked, this, [this, fn] { ui::runGuarded([this, fn] { (this->*fn)(); }); });
    };
    // The handler's own answer is handed back for the key press: true when the key has been dealt
    // with, false when the edit should still receive it.
    const auto tecla = [](QWidget* w, std::function<bool(QKeyEvent*)> fn) {
        cadcps::aoEvento(w, QEvent::KeyPress, [fn = std::move(fn)](QEvent* e) { return fn(static_cast<QKeyEvent*>(e)); });
    };
    // The answer here is false whatever the handler did, so the click also reaches the edit and
    // places its cursor as usual.
    const auto mouse = [](QWidget* w, QEvent::Type tipo, std::function<void()> fn) {
        cadcps::aoEvento(w, tipo, [fn = std::move(fn)](QEvent*) {
            fn();
            return false;
        });
    };

    // The guide.
    cadcps::aoEntrar(m_ui->w_Guia, [this] { w_GuiaEnter(); });
    cadcps::aoSair(m_ui->w_Guia, [this] { w_GuiaExit(); });
    mouse(m_ui->w_Guia, QEvent::MouseButtonDblClick, [this] { w_GuiaDblClick(); });
    m_ui->w_Guia->setPlaceholderText(QString());
    // The window owns the menu. It is not attached to the edit as a context menu; w_GuiaDblClick
    // opens it, and only for one type of insurer.
    PopupMenuBiometria = new QMenu(this);
    PopupMenuBiometria->setObjectName(QStringLiteral("PopupMenuBiometria"));
    QAction* sem = PopupMenuBiometria->addAction(QStringLiteral("Sem Biometria"));
    sem->setObjectName(QStringLiteral("SemBiometria1"));
    connect(sem, &QAction::triggered, this, [this] { ui::runGuarded([this] { SemBiometria1Click(); }); });
    QAction* revisao = PopupMenuBiometria->addAction(QStringLiteral("Revisão"));
    revisao->setObjectName(QStringLiteral("Reviso1"));
    connect(revisao, &QAction::triggered, this, [this] { ui::runGuarded([this] { Reviso1Click(); }); });
    clique("SpeedButton13", &TCad_CPS::SpeedButton13Click);
    clique("SpeedButtonGuia", &TCad_CPS::SpeedButtonGuiaClick);
    m_ui->SpeedButton13->setToolTip(QStringLiteral("Busca pela Guia"));
    m_ui->SpeedButtonGuia->setToolTip(QStringLiteral("Busca pela Guia Internamento"));

    // Authorisation, dates and place.
    tecla(m_ui->w_Autorizacao, [](QKeyEvent* e) {
        if (!cadCpsGuiaEspaco(e)) return false;
        ui::warning(QStringLiteral("Espaço não é permitido para este campo."));
        return true;
    });
    mouse(m_ui->w_DataAutoriza, QEvent::MouseButtonDblClick, [this] { w_DataAutorizaDblClick(); });
    m_ui->SpeedButton55->setText(QStringLiteral("Limpar"));
    m_ui->SpeedButton55->setToolTip(QStringLiteral("Limpar a Data"));
    clique("SpeedButton55", &TCad_CPS::SpeedButton55Click);
    clique("SpeedButton3", &TCad_CPS::SpeedButton3Click);
    clique("SpeedButton35", &TCad_CPS::SpeedButton35Click);
    // Enter moves on to the next control even while navigating. A space fills in today's date at
    // midnight, but while navigating it is left to the edit and changes nothing here.
    tecla(m_ui->w_ValidadeGuia, [this](QKeyEvent* e) {
        if (cadCpsGuiaEnter(e)) {
            focusNextChild();
            return true;
        }
        if (!cadCpsGuiaEspaco(e) || navegando()) return false;
        regra::poe(cps1(), "VALIDGUIA", QDateTime(QDate::currentDate(), QTime(0, 0)));
        // The column was written directly and not through the edit, so the edit is reset after the
        // write. The other shortcuts in this method do the same.
        m_ui->w_ValidadeGuia->reset();
        return true;
    });
    // Three edits share one handler. A space in any of them writes the company's city to LOCALGUIA
    // and resets the guide's place edit, whichever of the three had the key.
    for (QWidget* w : {static_cast<QWidget*>(localGuia), static_cast<QWidget*>(m_ui->DBEdit22), static_cast<QWidget*>(m_ui->DBEdit27)})
        tecla(w, [this, localGuia](QKeyEvent* e) {
            if (cadCpsGuiaEnter(e)) {
                focusNextChild();
                return true;
            }
            if (!cadCpsGuiaEspaco(e) || navegando()) return false;
            regra::poe(cps1(), "LOCALGUIA", regra::txAberto(DadosEmpresa()->Empresas, "CIDADE").trimmed());
            localGuia->reset();
            return true;
        });

    // The requester.
    tecla(solCnpj, [this, solCnpj](QKeyEvent* e) {
        if (cadCpsGuiaEnter(e)) {
            focusNextChild();
            return true;
        }
        if (navegando() || !cps1()->active()) return false;
        if (e->key() == Qt::Key_F1 || cadCpsGuiaLetra(e)) {
            TConsulta* c = Consulta();
            if (!c) return true;
            // A typed letter starts the search with that letter, while F1 starts it with nothing.
            c->TeclaInicial = cadCpsGuiaLetra(e) ? e->text() : QString();
            // The state is tested again after the search window closes, because the attendance may
            // have left editing while the window was open.
            if (c->ShowClinica() == TConsulta::Escolheu && !navegando()) {
                const QString clinica = c->texto(QStringLiteral("Clinica")).trimmed();
                if (!clinica.isEmpty()) regra::poe(cps1(), "SOLCNPJ", clinica);
                solCnpj->reset();
            }
            return true;
        }
        // The column keeps the CNPJ's digits alone.
        QString cnpjCasa = regra::txAberto(DadosEmpresa()->Empresas, "CNPJ");
        // A company CNPJ stored as 12.345.678/0001-90 becomes 12345678000190. Both the value
        // written below and the comparison with SOLCNPJ depend on this form.
        cnpjCasa.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        if (cadCpsGuiaEspaco(e)) {
            regra::poe(cps1(), "SOLCNPJ", cnpjCasa);
            solCnpj->reset();
            return true;
        }
        // Where the insurer knows the house by its credential code, that code stands for the house.
        if (ChaveInstalacao(QStringLiteral("SolicitanteCodigoCredenciado")) && !cnpjCasa.isEmpty() && cps("SOLCNPJ") == cnpjCasa) {
            // The insurer's record is positioned before CODCRED is read, so that the code comes
            // from the insurer of this attendance.
            posicionaConvenio();
            regra::poe(cps1(), "SOLCNPJ", convenioCampo("CODCRED"));
            solCnpj->reset();
            return true;
        }
        return false;
    });
    mouse(solCnpj, QEvent::MouseButtonPress, [this] { w_SolCNPJMouseDown(); });
    // F1 or a space opens the search for the requesting physician; other keys stay with the edit.
    // Number, state and council are written together because w_RCMMouseDown needs the three to
    // find the name.
    tecla(rcm, [this, rcm, ufSol](QKeyEvent* e) {
        if (navegando() || !cps1()->active() || !(e->key() == Qt::Key_F1 || cadCpsGuiaEspaco(e))) return false;
        TConsulta* c = Consulta();
        if (!c) return true;
        // Cleared so that a letter left by an earlier search does not start this one.
        c->TeclaInicial.clear();
        if (c->ShowMedicoSol() != TConsulta::Escolheu || navegando()) return true;
        const QString crm = c->texto(QStringLiteral("MedicoSol")).trimmed();
        const QString uf = c->texto(QStringLiteral("UfMedicoSol")).trimmed();
        // The council closes the list: read last.
        const QString conselho = c->texto(QStringLiteral("ConselhoMedicoSol")).trimmed();
        // A choice without a number leaves the three columns as they were.
        if (crm.isEmpty()) return true;
        regra::poe(cps1(), "SOLCREMEB", crm);
        regra::poe(cps1(), "UFCREMEBSOL", uf);
        regra::poe(cps1(), "SOLTIPO", conselho);
        rcm->reset();
        ufSol->reset();
        return true;
    });
    // Pressing the mouse in the number or in the state refreshes the same hint, which is shown on
    // the number's edit.
    for (QWidget* w : {static_cast<QWidget*>(rcm), static_cast<QWidget*>(ufSol)}) mouse(w, QEvent::MouseButtonPress, [this] { w_RCMMouseDown(); });
    cadcps::aoSair(findChild<QWidget*>(QStringLiteral("w_DataSol")), [this] { w_DataSolExit(); });

    // The ANS data and the TISS attendance type.
    clique("sbCopiaDadosANS", &TCad_CPS::sbCopiaDadosANSClick);
    cadcps::aoSair(findChild<QWidget*>(QStringLiteral("DBEdit18")), [this] { DBEdit18Exit(); });
}

// Makes the guide read-only when the insurer's group is in the table and its generator is in use
// in the database. Group 30 has its generator checked; group 5 matches no row, so its guide can be
// typed.
void TCad_CPS::w_GuiaEnter()
{
    if (!cps1()->active()) return;
    posicionaConvenio();
    // Insurers whose guides another application numbers: the guide is theirs.
    static const struct {
        int grupo;
        const char* gerador;
    } numeradas[] = {{4, "GEAPGUIA"}, {6, "GEN_SULAMERICA_GUIA"}, {13, "GEN_PARTICULAR_GUIA"}, {30, "GEN_PETROBRAS_GUIA"}};
    bool protegida = false;
    const int grupo = tipoConvenio();
    for (const auto& n : numeradas)
        if (n.grupo == grupo) protegida = GeradorEmUso(QLatin1String(n.gerador), SGBD()->Fatura);
    // Set in both directions, so a guide locked under one insurer opens again when the attendance
    // shown belongs to another.
    m_ui->w_Guia->setReadOnly(protegida);
}

// Looks for another attendance of the same insurer with the same guide. The text comes from the
// edit itself, and an empty guide is not checked.
void TCad_CPS::w_GuiaExit()
{
    db::DataSet* c = cps1();
    if (!c->active()) return;
    const QString guia = m_ui->w_Guia->text().trimmed();
    if (guia.isEmpty()) return;
    posicionaConvenio();
    // The check needs the insurer's flag and the general parameter both at "S". Type 1 is exempt:
    // its guide may hold the fixed marks of the biometrics menu, which repeat from one attendance
    // to the next.
    if (convenioCampo("NAODUPLICAGUIA") != QLatin1String("S") || tipoConvenio() == 1 ||
        LeParametro(QStringLiteral("GuiaDuplicada")) != QLatin1String("S"))
        return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // A new attendance has no code yet: every stored one is another.
    q.setSql(QStringList{QStringLiteral("SELECT CODIGOCPS"), QStringLiteral("FROM CPS1"),
                         QStringLiteral("WHERE A_GUIA = :GUIA AND CONVENIO = :CONVENIO AND CODIGOCPS <> :CODIGOCPS")});
    q.setParam(QStringLiteral("GUIA"), guia);
    q.setParam(QStringLiteral("CONVENIO"), cps("CONVENIO").toInt());
    // An empty code converts to 0, which is how an attendance still without a code is compared
    // with the stored ones.
    q.setParam(QStringLiteral("CODIGOCPS"), cps("CODIGOCPS").toLongLong());
    q.cutLongTextParams = true;
    q.open();
    if (q.isEmpty()) return;
    const QString outra = q.field(0)->asString().trimmed();
    // The query is closed before the message, so it does not stay open while the user reads.
    q.close();
    ui::showMessage(ui::MsgKind::Error, QStringLiteral("A Guia de nº ") + guia + QStringLiteral(" foi lançado na CPS de nº ") + outra,
                    ui::Buttons::Ok, QStringLiteral("Guia duplicada"));
    // With this installation key the user is told about the duplicate but the guide is kept.
    if (ChaveInstalacao(QStringLiteral("MantemGuiaDuplicada"))) return;
    // The column is emptied only in an attendance being typed. While navigating, the stored row
    // stays as it is and just the edit is reset.
    if (!navegando()) regra::poe(c, "A_GUIA", QVariant());
    m_ui->w_Guia->reset();
    // The focus is already leaving the edit when this handler runs, so its return is put off until
    // afterwards.
    ui::focusLater(m_ui->w_Guia);
}

// Opens the biometrics menu for insurers of type 1 and does nothing for the others.
void TCad_CPS::w_GuiaDblClick()
{
    posicionaConvenio();
    if (tipoConvenio() != 1) return;
    // When mostraMenuBiometria is set, it receives the menu in place of exec(), which would block
    // until the user closes it.
    if (mostraMenuBiometria)
        mostraMenuBiometria(PopupMenuBiometria);
    else
        PopupMenuBiometria->exec(m_ui->w_Guia->mapToGlobal(QPoint(0, 0)) + QPoint(0, 130));
}

// The fixed mark goes into an empty guide of an attendance being typed. A guide already in the
// column is never overwritten, so changing from one mark to the other means clearing the guide
// first.
void TCad_CPS::SemBiometria1Click()
{
    if (!cps1()->active() || navegando() || !cps("A_GUIA").isEmpty()) return;
    regra::poe(cps1(), "A_GUIA", QStringLiteral("8888888888"));
    m_ui->w_Guia->reset();
}

// Same conditions as SemBiometria1Click, with its own mark.
void TCad_CPS::Reviso1Click()
{
    if (!cps1()->active() || navegando() || !cps("A_GUIA").isEmpty()) return;
    regra::poe(cps1(), "A_GUIA", QStringLiteral("9999999999"));
    m_ui->w_Guia->reset();
}

// Reopens the attendance data set with another WHERE line and falls back to the newest attendance
// when nothing matches. The callers check navegando() first, because closing the data set would
// take away a row being typed.
void TCad_CPS::MostraAtendimentoBuscado(const QString& linha, const QVariant& valor)
{
    db::DataSet* c = cps1();
    // The object lives until the method returns, so the controls are held through the close, the
    // new search and the fallback.
    const db::ControlsHeld volta(*c);
    c->close();
    c->setSqlLine(4, linha);
    // An invalid value means that the condition has no :GUIABUSCA parameter, as in the call from
    // SpeedButtonGuiaClick.
    if (valor.isValid()) c->setParam(QStringLiteral("GUIABUSCA"), valor);
    c->open();
    if (c->isEmpty()) {
        ui::warning(QStringLiteral("Registro não Encontrado!"));
        // The newest attendance saved; the generator's current value is as
        // often another station's number, stored or not.
        filtraCPS1(QStringLiteral("WHERE C.CODIGOCPS=(SELECT MAX(CODIGOCPS) FROM CPS1)"));
    }
}

void TCad_CPS::SpeedButton13Click()
{
    if (!navegando()) return;
    // No answer means the user cancelled; an empty text is treated the same way.
    const std::optional<QString> resposta = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Nº da Guia..."), QString());
    if (!resposta || resposta->isEmpty()) return;
    MostraAtendimentoBuscado(QStringLiteral("WHERE CPS1.A_GUIA = :GUIABUSCA"), *resposta);
    if (cps1()->active() && !cps1()->isEmpty()) cps1()->refresh();
}

// Searches the guides of the admission parts in inter2 and then shows the attendance whose code
// equals the part's codigoint.
void TCad_CPS::SpeedButtonGuiaClick()
{
    if (!navegando()) return;
    const std::optional<QString> resposta = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Nº da Guia..."), QString());
    if (!resposta || resposta->isEmpty()) return;
    // Stays 0 when no part has the guide. The search below then looks for attendance 0, and the
    // warning and fallback of MostraAtendimentoBuscado cover the guide that was not found.
    qint64 codigo = 0;
    QVariant tratamento;
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("select codigoint,tratamento from inter2 where a_guia = :GUIA"));
        q.setParam(QStringLiteral("GUIA"), *resposta);
        q.cutLongTextParams = true;
        q.open();
        if (!q.isEmpty()) {
            codigo = q.field(0)->asLargeInt();
            tratamento = q.field(1)->value();
        }
    }
    // The code is a number and is written straight into the condition, so an invalid value is
    // passed and no parameter is set.
    MostraAtendimentoBuscado(QStringLiteral("WHERE C.CODIGOCPS=%1").arg(codigo), QVariant());
    if (cps1()->active() && !cps1()->isEmpty()) cps1()->refresh();
    db::DataSet* partes = DadosInternacao()->Inter2;
    if (!partes) return;
    // With a part found, the parts are closed and opened again after the attendance has changed,
    // so that the list is read anew before the part is searched in it.
    if (!partes->active() || tratamento.isValid()) {
        partes->close();
        partes->open();
    }
    // Places the list on the part that carries the guide, since an admission can have several
    // parts.
    if (tratamento.isValid()) partes->locate(QStringLiteral("TRATAMENTO"), {tratamento});
}

namespace {

// The date buttons write into the attendance being typed; on a stored one
// they say how to start changing it.
bool cadCpsGuiaPodeMudarData()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active()) return false;
    // Any state other than Browse is accepted, so both a new attendance and one being changed
    // pass. A closed data set was refused above without a message.
    if (c->state() != db::State::Browse) return true;
    ui::information(QStringLiteral("Para mudar esta data, clique antes em Alterar."));
    return false;
}

}  // namespace

// Copies the attendance's A_DATAFAT into the authorisation date. While navigating it does nothing
// and shows no message, unlike the date buttons.
void TCad_CPS::w_DataAutorizaDblClick()
{
    if (!cps1()->active() || navegando()) return;
    regra::poe(cps1(), "DATAAUTORIZA", cps1()->fieldByName(QStringLiteral("A_DATAFAT"))->value());
    m_ui->w_DataAutoriza->reset();
}

void TCad_CPS::SpeedButton55Click()
{
    if (!cadCpsGuiaPodeMudarData()) return;
    regra::poe(cps1(), "DATAAUTORIZA", QVariant());
    m_ui->w_DataAutoriza->reset();
}

// Clears the guide's validity together with MOTIVO, so neither stays behind without the other.
void TCad_CPS::SpeedButton3Click()
{
    if (!cadCpsGuiaPodeMudarData()) return;
    regra::poe(cps1(), "VALIDGUIA", QVariant());
    regra::poe(cps1(), "MOTIVO", QVariant());
    m_ui->w_ValidadeGuia->reset();
}

// Writes today's date at midnight, without the time of day.
void TCad_CPS::SpeedButton35Click()
{
    if (!cadCpsGuiaPodeMudarData()) return;
    regra::poe(cps1(), "A_DATA", QDateTime(QDate::currentDate(), QTime(0, 0)));
    if (auto* e = findChild<ui::DBEdit*>(QStringLiteral("w_DataFatura"))) e->reset();
}

// Looks the requester's name up on each mouse press, by the text in the edit. An empty or unknown
// CNPJ leaves an empty hint.
void TCad_CPS::w_SolCNPJMouseDown()
{
    auto* edit = findChild<ui::DBEdit*>(QStringLiteral("w_SolCNPJ"));
    const QString cnpj = edit->text().trimmed();
    edit->setToolTip(cnpj.isEmpty() ? QString()
                                    : cadCpsGuiaLe(QStringLiteral("SELECT NOME FROM SOLICITANTE WHERE CNPJ = :CNPJ"), QStringLiteral("CNPJ"), cnpj));
}

void TCad_CPS::w_RCMMouseDown()
{
    auto* rcm = findChild<ui::DBEdit*>(QStringLiteral("w_RCM"));
    // Cleared first, so the early returns below do not leave the name of a previous physician on
    // the edit.
    rcm->setToolTip(QString());
    const QString numero = cps1()->active() ? cps("SOLCREMEB") : QString();
    const QString uf = cps1()->active() ? cps("UFCREMEBSOL") : QString();
    if (numero.isEmpty() || uf.isEmpty()) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT NOME, CPF FROM MEDICOSOLICITANTE"),
                         QStringLiteral("WHERE TIPOCONSELHO = :CONSELHO AND UF = :UF AND CRM = :CRM")});
    // The requesters' table stores the council's name while the attendance stores a type code, so
    // the code is translated: "01" becomes CRM.
    q.setParam(QStringLiteral("CONSELHO"), cadCpsGuiaConselho(cps("SOLTIPO")));
    q.setParam(QStringLiteral("UF"), uf);
    q.setParam(QStringLiteral("CRM"), numero);
    q.cutLongTextParams = true;
    q.open();
    if (q.isEmpty()) return;
    const QString nome = q.field(0)->asString().trimmed();
    const QString cpf = q.field(1)->asString().trimmed();
    QString dica = QStringLiteral("Nome:") + nome;
    if (!cpf.isEmpty()) {
        // A CPF stored without its leading zeros is filled up to 11 digits before it is cut:
        // 1234567890 becomes 01234567890 and shows as 012.345.678-90.
        const QString d = cpf.rightJustified(11, QLatin1Char('0'));
        dica += QStringLiteral("\nCPF:") + d.mid(0, 3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3) + QLatin1Char('-') + d.mid(9, 2);
    }
    rcm->setToolTip(dica);
}

// Leaving the request date empty sends the focus to w_MedResp. With a date, the focus goes where
// the user took it.
void TCad_CPS::w_DataSolExit()
{
    if (!cps1()->active() || navegando()) return;
    if (cps("SOLDATA").isEmpty()) ui::focusLater(m_ui->w_MedResp);
}

// Fills the empty ANS columns from another attendance of the same patient with the same CID. It
// asks before searching and ends silently when the four columns are already filled.
void TCad_CPS::sbCopiaDadosANSClick()
{
    ExigeDireito(Direito::Alterar);
    db::DataSet* c = cps1();
    if (!c->active() || c->isEmpty()) return;
    // The search below matches on the CID, so without one there is nothing to compare.
    if (cps("A_CID").isEmpty()) {
        ui::error(QStringLiteral("Atendimento atual está sem o CID.\rFavor informar o CID."));
        return;
    }
    const char* const colunas[] = {"TIPODOENCA", "TEMPODOENCAUND", "INDICAACIDENTE", "TEMPODOENCA"};
    bool falta = false;
    // One empty column among the four is enough to go on.
    for (const char* coluna : colunas) falta = falta || cps(coluna).isEmpty();
    if (!falta) return;
    if (ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Deseja importar as informações da ANS do atendimento anterior"), ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Of the attendances that match, the one with the latest A_DATAFAT is taken. Rows without
    // TIPODOENCA are left out, since they would bring little to copy.
    q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 TIPODOENCA, TEMPODOENCAUND, INDICAACIDENTE, TEMPODOENCA FROM CPS1"),
                         QStringLiteral("WHERE CODIGOPAC = :PACIENTE AND A_CID = :CID AND CODIGOCPS <> :CODIGOCPS"),
                         QStringLiteral("AND TIPODOENCA IS NOT NULL AND TIPODOENCA <> ''"), QStringLiteral("ORDER BY A_DATAFAT DESC")});
    q.setParam(QStringLiteral("PACIENTE"), cps("CODIGOPAC").toLongLong());
    q.setParam(QStringLiteral("CID"), cps("A_CID"));
    q.setParam(QStringLiteral("CODIGOCPS"), cps("CODIGOCPS").toLongLong());
    q.open();
    if (q.isEmpty()) {
        ui::warning(QStringLiteral("Antendimento anterior não encontrado"));
        return;
    }
    // Only the row this command put into editing is posted here; a row
    // being typed keeps the values for its own save.
    const bool posta = navegando();
    if (posta) c->edit();
    // What the user already filled in stays: only the empty values are taken.
    for (const char* coluna : colunas) {
        const QString anterior = regra::tx(&q, coluna).trimmed();
        // The trimmed text serves just for the test; the field's own value is what gets copied. If
        // TEMPODOENCA alone is empty here, it alone is filled.
        if (!anterior.isEmpty() && cps(coluna).isEmpty()) regra::poe(c, coluna, regra::campo(&q, coluna)->value());
    }
    if (posta) c->post();
}

// Checks the attendance type against table TISS110 when the insurer's KCTPATENDTISS is "1". An
// empty type is accepted; a code without a description is cleared and the focus returns to the
// edit.
void TCad_CPS::DBEdit18Exit()
{
    db::DataSet* c = cps1();
    if (!c->active() || navegando()) return;
    posicionaConvenio();
    if (convenioCampo("KCTPATENDTISS") != QLatin1String("1")) return;
    const QString tipoTiss = cps("TIPOATENDIMENTOTISS");
    if (tipoTiss.isEmpty()) return;
    if (!cadCpsGuiaLe(QStringLiteral("SELECT DESCRICAO FROM TISS110 WHERE CODIGO = :CODIGO"), QStringLiteral("CODIGO"), tipoTiss).isEmpty()) return;
    ui::error(QStringLiteral("Valor inválido para o campo"));
    regra::poe(c, "TIPOATENDIMENTOTISS", QVariant());
    auto* edit = findChild<ui::DBEdit*>(QStringLiteral("DBEdit18"));
    edit->reset();
    ui::focusLater(edit);
}
