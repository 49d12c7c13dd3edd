/*
 * Lets a user view and edit the CPSOBS row of an attendance through ordinary Qt widgets, next to a
 * grid of the patient's allergies. Each showing runs FormActivate, which fills the heading labels,
 * opens the allergies and ends in mostraCampos, the copy from row to controls. User changes travel
 * the other way through alteraCampo, which puts the dataset into edit or insert at the first
 * change; that state in turn enables Confirmar and NaoConfirmar. The m_carregando flag keeps the
 * first path from setting off the second. Allergy rows stay outside this cycle and are committed
 * one by one.
 */
#include "attendance/xClasseRisco.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QPalette>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "attendance/FichaClassificacao.h"
#include "data/Acessos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosPacientes.h"
#include "data/Programas.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/Log.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_xClasseRisco.h"

namespace {

// One grade colour: the letter stored in the database, the name shown, and the background and font
// colours of the label.
struct ClasseCor {
    const char* codigo;
    const char* texto;
    QColor fundo;
    QColor fonte;
};

// Finds a grade by exact, case-sensitive comparison, so the caller must trim the code first. "A"
// gives Amarelo in black on yellow; an empty or unknown code falls through to the grey entry, so
// there is a text to show in either case.
ClasseCor classeCor(const QString& codigo)
{
    static const ClasseCor cores[] = {{"Z", "Azul", QColor(Qt::blue), QColor(Qt::white)},
                                      {"E", "Verde", QColor(Qt::green), QColor(Qt::white)},
                                      {"A", "Amarelo", QColor(Qt::yellow), QColor(Qt::black)},
                                      {"L", "Laranja", QColor(0xFF, 0x9F, 0x3E), QColor(Qt::white)},   // 4103935
                                      {"O", "Vermelho", QColor(Qt::red), QColor(Qt::white)},
                                      {"B", "Branco", QColor(Qt::white), QColor(Qt::black)}};
    for (const ClasseCor& c : cores)
        if (codigo == QLatin1String(c.codigo)) return c;
    return {"", "Sem Classificação definida", QColor(Qt::lightGray), QColor(Qt::black)};
}

// The letter before " - " is the value kept in GRAVIDADE2. The constructor's slot stores the first
// character and mostraCampos looks for the letter followed by " -", so a new item must keep this
// form and a one-letter code.
const QStringList& classeItensGravidade()
{
    static const QStringList itens{QStringLiteral("Z - Azul"),    QStringLiteral("E - Verde"),
                                   QStringLiteral("A - Amarelo"), QStringLiteral("L - Laranja"),
                                   QStringLiteral("O - Vermelho"), QStringLiteral("B - Branco")};
    return itens;
}

// Leaves surrounding blanks in place; callers that compare or search the text trim it themselves.
QString classeCampo(db::Query* q, const char* nome) { return db::columnText(q, nome, db::Trim::No); }

}  // namespace

// Turns a level from 0 to 6 into its description followed by the advised actions. A value that is
// not a number, or one out of range such as 7, gives an empty text.
QString TClasseRisco::TextoRiscoSuicidio(const QVariant& nivel)
{
    // Tested before the conversion because a null QVariant with a numeric type converts to 0, and
    // an unanswered question would then read as level 0, "Nenhuma Perturbação".
    if (nivel.isNull()) return {};
    bool ok = false;
    const int n = nivel.toInt(&ok);
    if (!ok) return {};
    switch (n) {
    case 0: return QStringLiteral("Nenhuma Perturbação nem desconforto");
    case 1: return QStringLiteral("Leve Perturbação Emocional - Indagar sobre ideação suicida | Ouvir com empatia");
    case 2: return QStringLiteral("Ideias Vagas de Morte - Indagar sobre ideação suicida | Ouvir com empatia");
    case 3:
        return QStringLiteral("Ideias Vagas de Suicidio - Investigar intenção (plano e método) | Investigar possibilidades de Apoio");
    case 4:
        return QStringLiteral("Ideias de Suicidio sem transtorno mental - Investigar intenção (plano e método) | Ouvir com empatia");
    case 5:
        return QStringLiteral("Ideias de Suicidio com transtorno mental ou estressor social grave - Investigar intenção (plano e "
                              "método) e estabelecer um contrato | Encaminhar para cuidados psiquiátricos");
    case 6:
        return QStringLiteral("Ideias de Suicidio com transtorno mental ou estressor social grave ou agitação e tentativa prévia - "
                              "Não deixar o paciente sozinho (Visando impedir o acesso a meios de suicidio) | Hospitalizar");
    default: return {};
    }
}

// Wires the controls and prepares the allergy dataset once; no patient's data is read until the
// form is shown. The public pointers are copies of those in m_ui, which setupUi has to create
// first.
TClasseRisco::TClasseRisco(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::ClasseRisco>())
{
    m_ui->setupUi(this);
    Panel1 = m_ui->Panel1;
    Panel7 = m_ui->Panel7;
    Panel10 = m_ui->Panel10;
    Panel12 = m_ui->Panel12;
    DBMemo4 = m_ui->DBMemo4;
    w_Classe = m_ui->w_Classe;
    w_CodigoUser = m_ui->w_CodigoUser;
    w_admissao = m_ui->w_admissao;
    W_CLASSDATAHORA = m_ui->W_CLASSDATAHORA;
    w_suicidio = m_ui->w_suicidio;
    w_IMC = m_ui->w_IMC;
    DBComboBox24 = m_ui->DBComboBox24;
    MOTIVOGRAV2 = m_ui->MOTIVOGRAV2;
    Confirmar = m_ui->Confirmar;
    NaoConfirmar = m_ui->NaoConfirmar;
    BtClassificacaoRisco = m_ui->BtClassificacaoRisco;
    DBGrid3 = m_ui->DBGrid3;
    DBComboBox24->addItems(classeItensGravidade());

    // Columns of CPSOBS and their controls (OUTROS is the memo DBMemo4).
    for (const char* c : {"NEWS", "GLASGOW", "CG_SINTOMA", "CG_MEDICACAOUSO", "CG_ALERGIA", "CG_HABITOVIDA", "HABITOVIDA2",
                          "HABITOVIDA3", "PA", "FC1", "RF", "SP02", "TEMP", "HTG", "PESO", "ALTURA", "HAS", "DM", "ICC",
                          "ARRITIMIA", "AVCP", "IAMP", "TVD", "ENFIZEMA", "EPLEPSIA", "DEPRESSAO", "HIV", "ASMA", "DLP",
                          "INSUFICIENCIARENAL", "CA", "DEFMENTAL", "NEGACORMOBIDADES", "OUTRASCORMOBIDADES", "MOTIVOGRAV2"}) {
        // The widget's object name must equal the column name, as this search is the sole link
        // between the two. A column with no such widget is left out of m_controles and is then
        // neither shown nor edited.
        const QString coluna = QString::fromLatin1(c);
        if (auto* w = findChild<QWidget*>(coluna)) m_controles.insert(coluna, w);
    }
    // Added by hand because the widget's name differs from its column. It has to be in the map
    // before the next loop, which connects the edit signals.
    m_controles.insert(QStringLiteral("OUTROS"), DBMemo4);
    for (auto it = m_controles.begin(); it != m_controles.end(); ++it) {
        const QString coluna = it.key();
        if (auto* e = qobject_cast<QLineEdit*>(it.value())) {
            // textEdited fires for typing but not for setText, so filling the form does not come
            // back as an edit. A blank box is stored as null, while other text is stored as typed,
            // outer spaces included.
            connect(e, &QLineEdit::textEdited, this,
                    ui::guarded([this, coluna, e] { alteraCampo(coluna, e->text().trimmed().isEmpty() ? QVariant() : QVariant(e->text())); }));
        } else if (auto* cb = qobject_cast<QCheckBox*>(it.value())) {
            // clicked, unlike toggled, is not emitted by setChecked. The column receives "S" or
            // "N", and mostraCampos ticks the box for "S" alone, so null and "N" look the same on
            // screen.
            connect(cb, &QCheckBox::clicked, this,
                    ui::guarded([this, coluna, cb] { alteraCampo(coluna, cb->isChecked() ? QStringLiteral("S") : QStringLiteral("N")); }));
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(it.value())) {
            // A memo that is read-only at this point gets no write-back slot; it is still filled
            // by mostraCampos.
            if (m->isReadOnly()) continue;
            // textChanged also fires when setPlainText loads a row, so this control depends on
            // m_carregando. Without that test, merely showing a record would put CPSOBS into edit.
            connect(m, &QPlainTextEdit::textChanged, this, ui::guarded([this, coluna, m] {
                        if (!m_carregando) alteraCampo(coluna, m->toPlainText());
                    }));
        }
    }
    // The combo box is kept out of m_controles because it stores a letter and not its text:
    // choosing "L - Laranja" writes "L". activated fires for a user's choice only, not for
    // setCurrentIndex.
    connect(DBComboBox24, &QComboBox::activated, this, ui::guarded([this] {
                alteraCampo(QStringLiteral("GRAVIDADE2"), DBComboBox24->currentText().left(1));
            }));
    connect(Confirmar, &QPushButton::clicked, this, ui::guarded([this] { ConfirmarClick(); }));
    connect(NaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { NaoConfirmarClick(); }));
    connect(BtClassificacaoRisco, &QPushButton::clicked, this, ui::guarded([this] { BtClassificacaoRiscoClick(); }));
    connect(m_ui->btIncluirAlergia, &QPushButton::clicked, this, ui::guarded([this] { IncluirAlergiaClick(); }));
    connect(m_ui->btExcluirAlergia, &QPushButton::clicked, this, ui::guarded([this] { ExcluirAlergiaClick(); }));

    TSGBD* s = SGBD();
    m_alergias = std::make_unique<db::DataSet>(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
    db::DataSet& al = *m_alergias;
    al.setSql(QStringList{QStringLiteral("SELECT PA.INDICE, PA.CODIGOPAC, PA.DESCRICAO, PA.PRINCIPIO"),
                          QStringLiteral("FROM PACIENTEALERGIA PA"), QStringLiteral("WHERE PA.CODIGOPAC=:CODIGOPAC"),
                          QStringLiteral("ORDER BY PA.INDICE")});
    // RETURNING asks the database for the INDICE given to the new row, the key by which the update
    // and delete statements below find it.
    al.setInsertSql(QStringLiteral("INSERT INTO PACIENTEALERGIA (CODIGOPAC, DESCRICAO, PRINCIPIO) VALUES (:CODIGOPAC, :DESCRICAO, "
                                   ":PRINCIPIO) RETURNING INDICE"));
    al.setModifySql(QStringLiteral("UPDATE PACIENTEALERGIA SET DESCRICAO = :DESCRICAO, PRINCIPIO = :PRINCIPIO WHERE INDICE = :OLD_INDICE"));
    al.setDeleteSql(QStringLiteral("DELETE FROM PACIENTEALERGIA WHERE INDICE = :OLD_INDICE"));
    al.keyFields = QStringLiteral("INDICE");
    al.addCalculatedField(QStringLiteral("NOMEPRINCIPIO"), db::FieldType::String, 60);
    // Looks up the substance name for an allergy row through the Almoxa connection, while the rows
    // themselves come through Fatura. The name stays empty when there is no connection, no code or
    // no match. An error in the lookup is logged and goes no further, so the allergy row can still
    // be listed without its name.
    al.onCalcFields = [](db::Query& q) {
        QString nome;
        TSGBD* sg = SGBD();
        const QString principio = q.fieldByName(QStringLiteral("PRINCIPIO"))->asString();
        if (sg && sg->Almoxa && !principio.isEmpty()) {
            try {
                db::Query sub(sg->Almoxa, sg->TransAlmoxa);
                sub.setSql(QStringLiteral("SELECT SUB_DESC FROM SUBSTANCIAS WHERE SUB_CODIX = :CODIGO"));
                sub.setParam(QStringLiteral("CODIGO"), principio.toInt());
                sub.open();
                if (!sub.isEmpty()) nome = sub.field(0)->asString();
            } catch (...) {
                os::logSwallowed("TClasseRisco::AlergiasCalcFields");
            }
        }
        q.fieldByName(QStringLiteral("NOMEPRINCIPIO"))->setValue(nome);
    };
    // Each allergy inserted or deleted is committed at once. Confirmar is not needed for it, and
    // NaoConfirmar, which cancels CPSOBS alone, does not bring it back.
    al.afterPost = [](db::DataSet& d) { d.transaction()->commitRetaining(); };
    al.afterDelete = [](db::DataSet& d) { d.transaction()->commitRetaining(); };
    m_fonteAlergias = std::make_unique<db::DataSource>(&al);
    DBGrid3->setDataSource(m_fonteAlergias.get());
    DBGrid3->setColumns({{QStringLiteral("PRINCIPIO"), QStringLiteral("Cod. Substância"), 90},
                         {QStringLiteral("NOMEPRINCIPIO"), QStringLiteral("Descrição da Substância"), 220},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Observação"), 180}});

    // Without CPSOBS there is nothing to watch, and m_fonte stays null.
    if (TDados* d = Dados(); d && DadosAtendimento()->CPSOBS) {
        m_fonte = std::make_unique<db::DataSource>(DadosAtendimento()->CPSOBS);
        connect(m_fonte.get(), &db::DataSource::stateChanged, this, [this] { DataSource1StateChange(); });
        // Controls are refilled only while browsing. During an edit or insert they hold what the
        // user is typing, and a reload from the row could overwrite it.
        connect(m_fonte.get(), &db::DataSource::recordChanged, this, [this] {
            if (DadosAtendimento()->CPSOBS->state() == db::State::Browse) mostraCampos();
        });
    }
    // Sets the two buttons for the starting state, since no stateChanged signal has arrived yet.
    DataSource1StateChange();
}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs their full definitions.
TClasseRisco::~TClasseRisco() = default;

// Runs at each showing, so a dialog that is kept and shown again displays the current attendance.
// The call goes through ui::guarded, as the button slots do.
void TClasseRisco::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    ui::guarded([this] { FormActivate(); })();
}

void TClasseRisco::FormActivate()
{
    TDados* d = Dados();
    db::Query* cps1 = DadosAtendimento()->CPS1;
    db::DataSet* obs = DadosAtendimento()->CPSOBS;
    // This is the grade in CPS1, shown as a coloured label; the grade in CPSOBS, GRAVIDADE2, goes
    // to the combo box in mostraCampos.
    const ClasseCor cor = classeCor(classeCampo(cps1, "GRAVIDADE").trimmed());
    w_Classe->setText(QString::fromUtf8(cor.texto));
    QPalette p = w_Classe->palette();
    p.setColor(QPalette::Window, cor.fundo);
    p.setColor(QPalette::WindowText, cor.fonte);
    // A child label does not paint its own Window colour unless this is on, so the grade's
    // background would not appear.
    w_Classe->setAutoFillBackground(true);
    w_Classe->setPalette(p);
    W_CLASSDATAHORA->setText(classeCampo(obs, "DATAUSER1").isEmpty()
                                 ? QString()
                                 : obs->fieldByName(QStringLiteral("DATAUSER1"))->asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    // Date and hour are separate columns, each checked for null, so one can be missing and the
    // other still show.
    const QString data = cps1 && cps1->active() && !cps1->isEmpty() && !cps1->fieldByName(QStringLiteral("A_DATAFAT"))->isNull()
                             ? cps1->fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().toString(QStringLiteral("dd/MM/yyyy"))
                             : QString();
    const QString hora = cps1 && cps1->active() && !cps1->isEmpty() && !cps1->fieldByName(QStringLiteral("A_HORA"))->isNull()
                             ? cps1->fieldByName(QStringLiteral("A_HORA"))->asDateTime().toString(QStringLiteral("hh:mm"))
                             : QString();
    w_admissao->setText(data + QLatin1Char(' ') + hora);
    // Cleared first so that the name from an earlier showing does not remain when USER1 is empty
    // or its user is not found.
    w_CodigoUser->clear();
    const QString user1 = classeCampo(obs, "USER1");
    if (!user1.isEmpty()) {
        db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
        // The LEFT JOIN keeps a user who has no department; the label then ends after the dash.
        // Fields are read by position below: 0 is the user's name and 1 the department's.
        u.setSql(QStringList{QStringLiteral("SELECT Usuarios.A_NOME, Depto.NOME AS NOME FROM USUARIOS"),
                             QStringLiteral("LEFT JOIN DEPTO Depto ON (Depto.DEPTO=Usuarios.DEPTO )"),
                             QStringLiteral("WHERE Usuarios.CODIGO = :USUARIO")});
        u.setParam(QStringLiteral("USUARIO"), user1.toInt());
        u.open();
        if (!u.isEmpty()) w_CodigoUser->setText(u.field(0)->asString() + QStringLiteral(" -") + u.field(1)->asString());
    }
    const QString paciente = classeCampo(cps1, "CODIGOPAC");
    // Has to come before the next line, which takes the name from the Paciente query that
    // FixaPaciente is asked to place on this patient.
    if (!paciente.isEmpty() && DadosPacientes()->Paciente) d->FixaPaciente(paciente);
    m_ui->w_Paciente->setText(classeCampo(DadosPacientes()->Paciente, "A_NOME"));
    abreAlergias();
    w_suicidio->setText(obs && obs->active() && !obs->isEmpty() ? TextoRiscoSuicidio(obs->fieldByName(QStringLiteral("RISCOSUICIDIO"))->value())
                                                               : QString());
    mostraCampos();
}

// Runs the allergy query again for the patient in CPS1. The dataset is closed first so that the
// new parameter takes effect on opening. With no patient the code 0 is used, and the dataset is
// still opened, ready for the grid.
void TClasseRisco::abreAlergias()
{
    const QString paciente = classeCampo(DadosAtendimento()->CPS1, "CODIGOPAC");
    m_alergias->close();
    m_alergias->setParam(QStringLiteral("CODIGOPAC"), paciente.isEmpty() ? 0 : paciente.toInt());
    m_alergias->open();
}

// The stored row into the controls.
void TClasseRisco::mostraCampos()
{
    db::DataSet* obs = DadosAtendimento()->CPSOBS;
    const bool temLinha = obs && obs->active() && !obs->isEmpty();
    // Gives null for a missing row as well as for a column the dataset lacks. Null becomes an
    // empty text or an unticked box below, so an attendance without notes clears whatever the
    // previous one left.
    const auto valor = [obs, temLinha](const QString& coluna) -> QVariant {
        if (!temLinha) return {};
        db::Field* f = obs->findField(coluna);
        return f ? f->value() : QVariant();
    };
    // Held until all controls are filled; alteraCampo ignores every change meanwhile.
    m_carregando = true;
    for (auto it = m_controles.begin(); it != m_controles.end(); ++it) {
        const QVariant v = valor(it.key());
        if (auto* e = qobject_cast<QLineEdit*>(it.value()))
            e->setText(v.toString());
        else if (auto* cb = qobject_cast<QCheckBox*>(it.value()))
            cb->setChecked(v.toString() == QLatin1String("S"));
        else if (auto* m = qobject_cast<QPlainTextEdit*>(it.value()))
            m->setPlainText(v.toString());
    }
    const QVariant dor = valor(QStringLiteral("CG_ESCALADEDOR"));
    for (int i = 0; i <= 5; ++i)
        if (auto* r = findChild<QRadioButton*>(QStringLiteral("Dor%1").arg(i))) {
            // Qt does not let the checked button of an exclusive group be unchecked by code, so
            // the previous record's mark would survive a null value. Exclusivity is lifted for the
            // change and then restored.
            r->setAutoExclusive(false);
            // The null test separates "not recorded" from a pain of 0, because null also converts
            // to 0. A value of 3 marks Dor3; null marks none.
            r->setChecked(!dor.isNull() && dor.toInt() == i);
            r->setAutoExclusive(true);
        }
    const QString gravidade = valor(QStringLiteral("GRAVIDADE2")).toString().trimmed();
    // -1 leaves the combo box with no selection, for an empty or unknown grade. "L" is searched as
    // "L -" and selects index 3, "L - Laranja".
    int indice = -1;
    for (int i = 0; i < DBComboBox24->count(); ++i)
        if (!gravidade.isEmpty() && DBComboBox24->itemText(i).startsWith(gravidade + QStringLiteral(" -"))) indice = i;
    DBComboBox24->setCurrentIndex(indice);
    QString aviso;
    // Worked out from the stored weight and height, so it follows a change only when the row is
    // shown again. A result of zero or less leaves the label empty; 24.5 appears as "24,50".
    const double imc = ficha::IndiceMassaCorporal(valor(QStringLiteral("PESO")).toString(), valor(QStringLiteral("ALTURA")).toString(), &aviso);
    w_IMC->setText(imc > 0 ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(imc, 'f', 2) : QString());
    m_carregando = false;
}

// Single entry point for writing a user's change to CPSOBS. The first change moves the dataset out
// of Browse; later ones find it in Edit or Insert and just set their field, so all of them wait
// for the same post or cancel.
void TClasseRisco::alteraCampo(const QString& coluna, const QVariant& valor)
{
    if (m_carregando) return;
    db::DataSet* obs = DadosAtendimento()->CPSOBS;
    if (!obs->active()) return;
    if (obs->state() == db::State::Browse) {
        if (obs->isEmpty()) {
            obs->append();
            // The new row is tied to its attendance before the user's value is written; without
            // this code it would belong to none.
            obs->fieldByName(QStringLiteral("CODIGOCPS"))->setValue(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->value());
        } else {
            obs->edit();
        }
    }
    obs->fieldByName(coluna)->setValue(valor);
}

// Both buttons work only during an edit or insert, which keeps post and cancel from being called
// from them while there is nothing pending.
void TClasseRisco::DataSource1StateChange()
{
    db::DataSet* obs = Dados() ? DadosAtendimento()->CPSOBS : nullptr;
    const bool editando = obs && (obs->state() == db::State::Edit || obs->state() == db::State::Insert);
    Confirmar->setEnabled(editando);
    NaoConfirmar->setEnabled(editando);
}

void TClasseRisco::ConfirmarClick() { DadosAtendimento()->CPSOBS->post(); }

void TClasseRisco::NaoConfirmarClick()
{
    DadosAtendimento()->CPSOBS->cancel();
    // Cancelling restores the dataset but not the widgets, which are not bound to it, so the
    // stored values are copied back over what was typed.
    mostraCampos();
}

// Adds an allergy for the patient in CPS1, after asking for the INCLUIR right. A code that is not
// a whole number, such as "12a" or an empty box, or an attendance without a patient, ends the slot
// with nothing written and the typed text kept.
void TClasseRisco::IncluirAlergiaClick()
{
    ExigeDireito(this, "INCLUIR");
    const QString principio = m_ui->edPrincipio->text().trimmed();
    bool numero = false;
    const int codigo = principio.toInt(&numero);
    if (!numero) return;
    const QString paciente = classeCampo(DadosAtendimento()->CPS1, "CODIGOPAC");
    if (paciente.isEmpty()) return;
    m_alergias->append();
    m_alergias->fieldByName(QStringLiteral("CODIGOPAC"))->setValue(paciente.toInt());
    m_alergias->fieldByName(QStringLiteral("PRINCIPIO"))->setValue(codigo);
    m_alergias->fieldByName(QStringLiteral("DESCRICAO"))->setValue(m_ui->edObservacao->text().trimmed());
    // afterPost commits the row here, before the boxes are cleared; if the post throws, the user's
    // text is still there.
    m_alergias->post();
    m_ui->edPrincipio->clear();
    m_ui->edObservacao->clear();
    // Reading the rows again puts the new one in INDICE order, as the query sorts them.
    abreAlergias();
}

// Deletes the row on which the allergy dataset stands, after asking for the EXCLUIR right. The
// deletion is committed by afterDelete.
void TClasseRisco::ExcluirAlergiaClick()
{
    ExigeDireito(this, "EXCLUIR");
    if (!m_alergias->active() || m_alergias->isEmpty()) return;
    m_alergias->remove();
}

// Opens the web version of the classification sheet for this attendance. The server comes from key
// "classificacao" in section "main" of the configuration; a missing file and a blank key both lead
// to the same message.
void TClasseRisco::BtClassificacaoRiscoClick()
{
    os::IniFile* ini = Arquivos::IniConfig.get();
    const QString servidor = ini ? ini->readString(QStringLiteral("main"), QStringLiteral("classificacao")).trimmed() : QString();
    if (servidor.isEmpty()) {
        ui::information(QStringLiteral("Por favor definir a configuração do IP WEB no config em MAIN, Parametro: classificacao=IP"));
        return;
    }
    QUrl endereco(QStringLiteral("http://") + servidor);
    // The setting may carry a port, which QUrl keeps, but a path given in it is replaced by this
    // one.
    endereco.setPath(QStringLiteral("/vantelo/fichas/ficha_classerisco.asp"));
    QUrlQuery consulta;
    consulta.addQueryItem(QStringLiteral("codigocps"), classeCampo(DadosAtendimento()->CPS1, "CODIGOCPS"));
    endereco.setQuery(consulta);
    if (endereco.isValid()) AbreEndereco(endereco);
}
