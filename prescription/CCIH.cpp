/*
 * Edits the antimicrobial request sheets of an attendance, held as rows of the CCIH dataset. abre
 * sets the attendance and prescription and loads the rows newest first; liga, run once by the
 * constructor, binds widgets, dataset events and buttons. Text boxes reach the row through the
 * data source, while combos and check boxes are filled by mostraLinha and written back by escreve,
 * with m_mostrando keeping the first from setting off the second. Dataset events guard edits and
 * deletions, stamp the users and commit. abre has to run before a row is added, since new rows
 * take their attendance from it.
 */
#include "prescription/CCIH.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "clinical_documents/BancoImagens.h"
#include "core/Datas.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/DadosUsuarios.h"
#include "data/Navegacao.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaCID.h"
#include "clinical_documents/AssinaturaNuvem.h"
#include "data/Programas.h"
#include "data/UtilJanelas.h"
#include "platform/os/Log.h"
#include "prescription/CCIHRegras.h"
#include "prescription/Ficha_CCIH.h"
#include "ui_CCIH.h"

namespace {

// Slot n (1..5): its columns.
QString ccihCol(const char* base, int slot, bool sufixoSlot)
{
    // Codes, names, doses and routes carry 1..4 from the second slot; starts,
    // days and ends carry the slot number.
    if (sufixoSlot) return QLatin1String(base) + QString::number(slot);
    // For slot 3 the product code is in CODIGOMED2 and the route in VIA2, but the start is in
    // INICIO3. For slot 1 they are CODIGOMED, VIA and INICIO1. Passing the wrong flag therefore
    // names another slot's column or one that does not exist.
    return slot == 1 ? QLatin1String(base) : QLatin1String(base) + QString::number(slot - 1);
}

// Each name here and in the next table is a column of CCIH and also the tail of a check box's
// object name, as in DM and cb_DM. A new entry needs both, because the box is looked up by that
// name and used without a null test.
const char* const kCcihComorbidades[] = {"DM", "IRENAL", "HAS", "CORTICOIDE", "QUIMOTERAPIA", "OUTRA"};
const char* const kCcihCulturas[] = {"NENHUMA", "URINA", "SANGUE", "FERIDACIRURGICA", "LIQUOR", "SECRETRAQUEAL",
                                     "LAVADOBRONCOALVEOLAR", "OUTROS", "PONTACATETER"};
// The first text is the code stored in USOPROFILATICO, the second is what the combo shows. Stored
// rows hold only the code, so a label can be reworded but a code cannot be reused for something
// else.
const char* const kCcihInfeccoes[][2] = {{"1", "ITR"}, {"2", "ITU"}, {"3", "INF. DO SÍTIO CIRRURGICO"}, {"4", "SEPSE"},
                                         {"5", "SEPSE SEVERA"}, {"6", "PELE"}, {"7", "OSTEOMIELITE"}, {"8", "TRATO GASTRO-INTESTINAL"},
                                         {"9", "MENINGITE"}, {"A", "CONDUTOR AUDITIVO"}, {"B", "IVAS"}, {"C", "LEPTOSPIROSE"}};

// The VIA columns store these texts themselves, not a code. Rewording one leaves rows already
// stored with a text that no longer matches an entry.
QStringList ccihVias()
{
    return {QStringLiteral("Auricular"), QStringLiteral("Gastrostomia"), QStringLiteral("Nasal"), QStringLiteral("I.M."),
            QStringLiteral("I.V."), QString::fromUtf8("Inalatória"), QStringLiteral("Ocular"), QStringLiteral("Oral"),
            QStringLiteral("Retal"), QStringLiteral("Sonda Enteral"), QString::fromUtf8("Sub-Cutânea"), QStringLiteral("Sub-Lingual"),
            QString::fromUtf8("Tópico"), QStringLiteral("Vaginal"), QStringLiteral("Vulvar"), QString::fromUtf8("Sonda Naso-Gástrica")};
}

// The columns the INSERT and UPDATE statements write, 72 in all. The SELECT takes everything, so a
// column missing from this list would still show on the form, yet what is typed in it would never
// reach the table. INDICE is left out because the constructor adds it to the INSERT as the key and
// uses it in the WHERE of the UPDATE.
QStringList ccihColunas()
{
    QStringList c{QStringLiteral("CPS"), QStringLiteral("PRESCRICAO"), QStringLiteral("DATA"), QStringLiteral("NOMEPAC"),
                  QStringLiteral("CID1"), QStringLiteral("MEDICORESP"), QStringLiteral("MEDICOCCIH"), QStringLiteral("CRMCCIH"),
                  QStringLiteral("USOTERAPEUTICO"), QStringLiteral("USOPROFILATICO"), QStringLiteral("TIPOINFECCAO"),
                  QStringLiteral("PATOGENO1"), QStringLiteral("PROCEDIMENTO"), QStringLiteral("DIAGNOSTICO"), QStringLiteral("PESO"),
                  QStringLiteral("CREATININA1"), QStringLiteral("DATAINICIO"), QStringLiteral("DATAFINAL"), QStringLiteral("PARECER2"),
                  QStringLiteral("VALIDADE"), QStringLiteral("USER1"), QStringLiteral("USER2")};
    for (int i = 1; i <= 5; ++i)
        for (const char* b : {"CODIGOMED", "ANTIMICROBIANO", "DOSEDIARIA", "VIA"}) c << ccihCol(b, i, false);
    for (int i = 1; i <= 5; ++i)
        for (const char* b : {"INICIO", "TEMPO", "FINAL"}) c << ccihCol(b, i, true);
    for (const char* x : kCcihComorbidades) c << QLatin1String(x);
    for (const char* x : kCcihCulturas) c << QLatin1String(x);
    return c;
}

}  // namespace

// The dataset and the picture panel have to exist before liga() runs, since it binds widgets to
// the one and connects handlers that use the other. SGBD() is dereferenced without a test, so the
// database object must be there before this dialog is built.
TCCIH::TCCIH(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TCCIH>())
{
    m_ui->setupUi(this);
    TSGBD& s = *SGBD();
    // The dialog is the dataset's parent and deletes it. It shares the Fatura transaction with the
    // queries made in this class.
    ccih = new db::DataSet(s.Fatura, s.TransFatura, this);
    ccih->setObjectName(QStringLiteral("ccih"));
    ccih->setSql(QStringList{QStringLiteral("SELECT * FROM CCIH"), QStringLiteral("WHERE CPS = :CPS"), QStringLiteral("ORDER BY INDICE DESC")});
    ccih->keyFields = QStringLiteral("INDICE");
    const QStringList colunas = ccihColunas();
    QStringList valores, sets;
    // For CPS this adds ":CPS" to the values and "CPS = :CPS" to the assignments, so parameter
    // names follow column names and both statements stay in step with the list.
    for (const QString& c : colunas) {
        valores << QLatin1Char(':') + c;
        sets << c + QStringLiteral(" = :") + c;
    }
    ccih->setInsertSql(QStringLiteral("INSERT INTO CCIH (INDICE, ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:INDICE, ") +
                       valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
    // OLD_INDICE stands for the key the row had when it was read, so the row is found by its
    // stored key and not by an edited one. Each update writes the whole column list, changed or
    // not.
    ccih->setModifySql(QStringLiteral("UPDATE CCIH SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE INDICE = :OLD_INDICE"));
    ccih->setDeleteSql(QStringLiteral("DELETE FROM CCIH WHERE INDICE = :OLD_INDICE"));
    // The key is drawn from GEN_CCIH, in steps of 1, when the row is posted and not when it is
    // appended, so a cancelled request takes no number through this setting.
    ccih->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_CCIH"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    m_imagens = new TBancoImagens(m_ui->TabImagens);
    m_imagens->setObjectName(QStringLiteral("BancoImagens1"));
    m_ui->layoutImagens->addWidget(m_imagens);
    // Held in a member that AssinaturaAvancadaClick calls, so the way the signing page is opened
    // can be replaced without touching that method.
    abrePaginaAssinatura = [](const QString& nome) { AbrePaginaAssinatura(nome); };
    // Glyphs of the buttons, when the installation has them.
    if (ExisteFigura(QStringLiteral("primeiro.bmp"))) {
        // A picture that cannot be loaded must not keep the sheet from opening: the failure is
        // logged and the buttons stay without their glyphs.
        try {
            CarregaFigurasBotoes(m_ui->Primeiro, m_ui->Anterior, m_ui->Proximo, m_ui->Ultimo, m_ui->Incluir, m_ui->Alterar, m_ui->Excluir,
                                 m_ui->Confirmar, m_ui->Cancelar);
            if (ExisteFigura(QStringLiteral("Print1.bmp"))) m_ui->Imprimir->setIcon(FiguraBotao(QStringLiteral("Print1.bmp")));
        } catch (...) {
            os::logSwallowed("TCCIH figuras");
        }
    }
    liga();
    // Until a sheet is opened for an attendance nothing can be added to it.
    botoes();
}

// Defined here, where the types held by the unique_ptr members are complete.
TCCIH::~TCCIH() = default;

// Prints, exports or just previews the current request; the preview is shown in each of these
// cases. The result matters to AssinaturaAvancadaClick, which goes on to the signing page only on
// true. With pdf set and the box for direct printing unchecked, true means the file was written.
bool TCCIH::ImprimirClick(bool pdf)
{
    if (!ccih->active() || ccih->isEmpty() || regra::tx(ccih, "CPS").trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Preencha formulario antes de imprimir"));
        return false;
    }
    // The report object is built once and reused, so key and attendance are set again on each
    // call; otherwise it would print the request before.
    if (!m_ficha) m_ficha = std::make_unique<TFicha_CCIH>();
    m_ficha->Indice = regra::inteiro(ccih, "INDICE");
    m_ficha->varcps = regra::tx(ccih, "CPS").trimmed();
    bool gravou = true;
    if (m_ui->CheckBox1->isChecked()) {
        m_ficha->Print();
    } else if (pdf) {
        // Stays false when no record folder is configured, as no file is written then.
        gravou = false;
        const QString base = PastaProntuario();
        if (!base.isEmpty()) {
            const QString cps = m_ficha->varcps;
            const QString assinado = LeParametro(QStringLiteral("pasta_prontuario_assinado")).trimmed();
            // The attendance's folder is made under both roots, the one for signed files and the
            // one for the export, since the file goes into a subfolder that may not exist yet.
            // mkpath also creates missing parents and succeeds when the folder is already there.
            if (!assinado.isEmpty()) QDir(assinado).mkpath(QStringLiteral("prontuario_") + cps);
            QDir(base).mkpath(QStringLiteral("prontuario_") + cps);
            // Request 57 of attendance 1234 goes to prontuario_1234/ccih_57.pdf under the record
            // folder. Key and attendance make the name, so exporting the same request again aims
            // at the same file.
            const QString arquivo = QDir(base).filePath(QStringLiteral("prontuario_") + cps + QStringLiteral("/ccih_") +
                                                        QString::number(m_ficha->Indice) + QStringLiteral(".pdf"));
            QString erro;
            gravou = m_ficha->exportaPdf(arquivo, &erro);
            // The signing page works on this file: the user is told when it is missing.
            if (!gravou)
                ui::error(QString::fromUtf8("Não foi possível gerar o arquivo PDF da ficha:\r") + arquivo +
                          (erro.isEmpty() ? QString() : QStringLiteral("\r") + erro));
        }
    }
    m_ficha->Preview();
    return gravou;
}

void TCCIH::AssinaturaAvancadaClick()
{
    // An installation without this parameter does not use the signing page, and the button then
    // does nothing.
    if (LeParametro(QStringLiteral("SafeID_client_id")).trimmed().isEmpty()) return;
    // The export comes first because the page works on the exported file; a false result ends
    // here, before the page is opened.
    if (!ImprimirClick(true)) return;
    abrePaginaAssinatura(QStringLiteral("\\prontuario_") + regra::tx(ccih, "CPS").trimmed() + QStringLiteral("\\\\ccih_") +
                         regra::tx(ccih, "INDICE").trimmed());
}

// Moves only while browsing, so an unsaved change is never left behind by a navigation button. The
// number is the button's position in liga's navegacao array.
void TCCIH::Navega(int botao)
{
    if (!ccih->active() || ccih->state() != db::State::Browse) return;
    // Newest first: the oldest is the list's last row.
    switch (botao) {
    // With the keys 30, 20 and 10 in the list, Primeiro goes to 10, the last row, and Proximo on
    // 20 goes to 30, the row before it.
    case 0: ccih->last(); break;
    case 1: ccih->next(); break;
    case 2: ccih->prior(); break;
    default: ccih->first(); break;
    }
}

// Replaces the attendance's list by the single request with the typed key, whatever its
// attendance. NumeroCPS and NumeroPrescricao keep the values of the last abre, so confirming a
// change afterwards returns to that attendance's list.
void TCCIH::BuscaCodigoClick()
{
    const auto codigo = ui::inputBox(QString::fromUtf8("Digite o Código"), QString::fromUtf8("Código"));
    if (!codigo || codigo->trimmed().isEmpty()) return;
    bool ok = false;
    // Text that is not a whole number leaves ok false and is searched as -1 further down, instead
    // of as the 0 toInt returns on failure.
    const int indice = codigo->trimmed().toInt(&ok);
    // A change under way is dropped, not saved, before the dataset is closed for the new query.
    if (ccih->active() && ccih->state() != db::State::Browse) ccih->cancel();
    ccih->close();
    // The typed key reaches the server as a parameter; the next opening for
    // an attendance puts the attendance's list back.
    ccih->setSql(QStringList{QStringLiteral("SELECT * FROM CCIH"), QStringLiteral("WHERE INDICE = :INDICE"), QStringLiteral("ORDER BY INDICE DESC")});
    ccih->clearParams();
    ccih->setParam(QStringLiteral("INDICE"), ok ? indice : -1);
    ccih->open();
    mostraLinha();
    botoes();
}

// Puts the row into editing before the lookup opens, so a user whom beforeEdit refuses is stopped
// before choosing a product. When the lookup is closed without a choice the row stays in editing.
void TCCIH::ConsultaProduto(int slot)
{
    if (!ccih->active()) return;
    if (ccih->state() == db::State::Browse) {
        if (ccih->isEmpty()) return;
        ccih->edit();
    }
    TConsulta* c = Consulta();
    if (!c || c->mostra(QStringLiteral("MatMed2")) != TConsulta::Escolheu) return;
    auto* e = findChild<ui::DBEdit*>(QStringLiteral("w_Codigo%1").arg(slot));
    // setText does not emit editingFinished, so nothing is looked up yet. The focus goes to the
    // box so that leaving it runs produtoSaiu, which finds the product's name and writes code and
    // name to the row.
    e->setText(QString::number(c->CodigoMM()));
    e->setFocus();
}

// Same order as in ConsultaProduto: editing first, then the lookup. The chosen code goes straight
// into the row, cut to 4 characters, and a blank choice changes nothing.
void TCCIH::ConsultaCid()
{
    if (!ccih->active()) return;
    if (ccih->state() == db::State::Browse) {
        if (ccih->isEmpty()) return;
        ccih->edit();
    }
    TConsultaCID* c = ConsultaCID();
    if (!c) return;
    c->usuario = Sessao().UsuarioEmUso;
    if (c->ShowCid10() != TConsultaCID::Escolheu || c->CID10().trimmed().isEmpty()) return;
    regra::poe(ccih, "CID1", c->CID10().trimmed().left(4));
}

// Leaves the sheet open on a request for the given medicine, ready for the user to complete. An
// existing request for it in this attendance is updated, otherwise one is added; either way the
// dataset ends in editing or inserting and the user still has to confirm.
void TCCIH::PreparaPedidoDoMedicamento(const ccih::PedidoMedicamento& p)
{
    abre(p.atendimento, p.prescricao);
    m_semGuarda = true;
    // Clears the flag on each way out, an exception included. Left set, it would switch off the
    // guard in beforeEdit for all later edits of this window.
    struct Religa {
        bool& g;
        ~Religa() { g = false; }
    } religa{m_semGuarda};
    const QString nome = p.antimicrobiano.trimmed();
    bool achado = false;
    // Compares with the first slot's name only, letter case included. The list runs newest first,
    // so the newest matching request is the one taken, and the cursor stays on it after the break.
    for (ccih->first(); !ccih->eof(); ccih->next())
        if (regra::tx(ccih, "ANTIMICROBIANO").trimmed() == nome) {
            achado = true;
            break;
        }
    if (achado) {
        ccih->edit();
        regra::poe(ccih, "CID1", p.cid.left(10));
        regra::poe(ccih, "NOMEPAC", p.nomePaciente.left(100));
        regra::poe(ccih, "PRESCRICAO", p.prescricao);
        regra::poe(ccih, "CPS", p.atendimento);
        // The patient, prescription and diagnosis data is stored at once, through beforePost and
        // the commit in afterPost. The second edit() then hands the row to the user, while
        // m_semGuarda still holds.
        ccih->post();
        ccih->edit();
    } else {
        // append() runs onNewRecord first, so the values below go over its defaults. Done the
        // other way round, the defaults would win.
        ccih->append();
        regra::poe(ccih, "CODIGOMED", p.produto);
        regra::poe(ccih, "ANTIMICROBIANO", nome.left(120));
        regra::poe(ccih, "CID1", p.cid.left(10));
        regra::poe(ccih, "NOMEPAC", p.nomePaciente.left(100));
        regra::poe(ccih, "PRESCRICAO", p.prescricao);
        regra::poe(ccih, "CPS", p.atendimento);
        regra::poe(ccih, "DATAINICIO", QDateTime::currentDateTime());
    }
    mostraLinha();
    botoes();
}

// Checks the first slot's start against the attendance's A_DATAFAT and returns the refusal to
// show, or an empty text when the start is accepted. An attendance that is not found, or has no
// such date, gives no ground for refusal.
QString TCCIH::recusaInicio() const
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_DATAFAT FROM CPS1 WHERE CODIGOCPS = :CPS"));
    q.setParam(QStringLiteral("CPS"), regra::inteiro(ccih, "CPS"));
    q.open();
    if (q.isEmpty() || q.field(0)->isNull()) return QString();
    return ccih::RecusaInicio(regra::data(ccih, "INICIO1").date(), q.field(0)->asDateTime());
}

// Runs when the first start box loses the focus. Returns false when the text cannot be committed
// or the date is refused.
bool TCCIH::inicioSaiu()
{
    if (!ccih->active() || ccih->state() == db::State::Browse) return true;
    // Read before commit(), after which the field may already hold the typed date and the earlier
    // one could not be put back.
    const QVariant antes = ccih->fieldByName(QStringLiteral("INICIO1"))->value();
    if (!m_ui->w_Inicio1->commit()) return false;
    const QString r = recusaInicio();
    if (r.isEmpty()) return true;
    ui::warning(r);
    // The refused start is not kept: the one before comes back.
    regra::poe(ccih, "INICIO1", antes);
    m_ui->w_Inicio1->setFocus();
    return false;
}

// Handles the keys and double clicks of the widgets liga installed it on. Work is run through
// ui::runGuarded because Qt does not support exceptions leaving an event handler. Returning true
// stops the event there, so the widget does not act on it as well.
bool TCCIH::eventFilter(QObject* o, QEvent* e)
{
    // Only key presses that arrive at the dialog itself count here. One made in a child box
    // arrives when that box leaves it unhandled and Qt passes it on to the parent.
    if (e->type() == QEvent::KeyPress && o == this && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F3) {
        ui::runGuarded([this] { BuscaCodigoClick(); });
        return true;
    }
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        if (o == m_ui->w_Validade) {
            ui::runGuarded([this] { ConsultaCid(); });
            return true;
        }
        for (int i = 1; i <= 5; ++i)
            if (o == findChild<ui::DBEdit*>(QStringLiteral("w_Codigo%1").arg(i))) {
                ui::runGuarded([this, i] { ConsultaProduto(i); });
                return true;
            }
    }
    // Only a row already being edited or inserted takes the date, so a double click while browsing
    // does not start a change.
    if (e->type() == QEvent::MouseButtonDblClick && ccih->active() && ccih->state() != db::State::Browse)
        for (int i = 1; i <= 5; ++i)
            if (o == findChild<ui::DBEdit*>(QStringLiteral("w_Inicio%1").arg(i))) {
                // The byte array is a temporary that lives until the end of the statement. Its
                // pointer is good for this call only and must not be kept; the same holds wherever
                // a built column name is passed this way.
                regra::poe(ccih, ccihCol("INICIO", i, true).toLatin1().constData(), QDate::currentDate());
                return true;
            }
    return QDialog::eventFilter(o, e);
}

// Decides which buttons botoes enables. The handlers of these buttons ask again through
// ExigeDireito before they act.
bool TCCIH::direito(const char* coluna) const
{
    // By the program of the window that opened the sheet, as its rows;
    // without one, the administrator, or the rights row the logged user
    // stands on.
    if (!ProgramaDaJanela(this).isEmpty()) return DireitoNaJanela(this, coluna);
    if (UsuarioMestre(Sessao().UsuarioEmUso)) return true;
    db::DataSet* acesso = DadosUsuarios()->Acesso;
    // A closed or empty rights dataset counts as no right, and so does a value other than S.
    return acesso && acesso->active() && !acesso->isEmpty() && regra::tx(acesso, coluna).trimmed() == QLatin1String("S");
}

// Shows birth date and sex of the patient of the opened attendance, found by NumeroCPS. An
// attendance without a patient, or a birth date that is not valid, leaves the box empty, so
// nothing of the patient shown before remains.
void TCCIH::mostraPaciente()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT P.NASC, P.SEXO FROM PACIENTE P INNER JOIN CPS1 C ON (C.CODIGOPAC = P.CODIGOPAC) WHERE C.CODIGOCPS = :CPS"));
    q.setParam(QStringLiteral("CPS"), NumeroCPS);
    q.open();
    const QDate nasc = q.isEmpty() ? QDate() : q.field(0)->asDateTime().date();
    m_ui->w_NascPac->setText(nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    m_ui->w_SexoPac->setText(q.isEmpty() ? QString() : q.field(1)->asString().trimmed());
}

void TCCIH::abreImagens()
{
    // The request's pictures and documents, once it has its key.
    const bool linha = ccih->active() && !ccih->isEmpty() && ccih->state() != db::State::Insert;
    // Request 57 has its pictures under "ccih57". While inserting, the number on screen is only a
    // preview of the key, so the panel gets an empty key and no picture can be filed under a
    // number the request may not receive.
    m_imagens->AbreImagens(linha ? QStringLiteral("ccih") + regra::tx(ccih, "INDICE").trimmed() : QString());
}

void TCCIH::legendaUso()
{
    // Only T, in either case and with blanks around it ignored, counts as therapeutic use. The
    // default S of a new request therefore shows the surgery caption.
    const bool terapeutico = m_ui->w_Uso->text().trimmed().toUpper() == QLatin1String("T");
    m_ui->LabelProcedimento->setText(terapeutico ? QStringLiteral(" Justificativa ") : QStringLiteral(" Procedimento Cirurgia"));
}

// Called once, from the constructor; a second call would connect the signals twice and fill the
// combos twice. The slot widgets and check boxes are found by object name, so renaming one in the
// form still compiles but fails here at run time.
void TCCIH::liga()
{
    auto* fonte = new db::DataSource(ccih, this);
    const struct {
        ui::DBEdit* e;
        const char* campo;
    } fixos[] = {{m_ui->w_Indice, "INDICE"},        {m_ui->w_PrescricaoCCIH, "PRESCRICAO"}, {m_ui->w_Cps, "CPS"},
                 {m_ui->w_Data, "DATA"},            {m_ui->w_DataFinal, "DATAFINAL"},       {m_ui->w_NomePac, "NOMEPAC"},
                 {m_ui->w_Cid, "CID1"},             {m_ui->w_Uso, "USOTERAPEUTICO"},        {m_ui->w_TipoInfeccao, "TIPOINFECCAO"},
                 {m_ui->w_Patogeno, "PATOGENO1"},   {m_ui->w_Procedimento, "PROCEDIMENTO"}, {m_ui->w_Diagnostico, "DIAGNOSTICO"},
                 {m_ui->w_Peso, "PESO"},            {m_ui->w_Creatinina, "CREATININA1"},    {m_ui->w_Parecer, "PARECER2"},
                 {m_ui->w_Validade, "VALIDADE"},    {m_ui->w_DataInicio, "DATAINICIO"},     {m_ui->w_DataFinal2, "DATAFINAL"}};
    for (const auto& f : fixos) {
        f.e->setDataSource(fonte);
        f.e->setDataField(QLatin1String(f.campo));
    }
    // Key, prescription, attendance and date come from onNewRecord and the generator, not from
    // typing.
    for (ui::DBEdit* e : {m_ui->w_Indice, m_ui->w_PrescricaoCCIH, m_ui->w_Cps, m_ui->w_Data}) e->setReadOnly(true);
    // The request's date and time, and the end date, are never squeezed below
    // their own width by the numbers beside them.
    const auto largura = [](QLineEdit* e, const QString& amostra) { e->setMinimumWidth(e->fontMetrics().horizontalAdvance(amostra) + 16); };
    largura(m_ui->w_Data, QStringLiteral("00/00/0000 00:00:00"));
    largura(m_ui->w_DataFinal, QStringLiteral("00/00/0000"));
    for (int i = 1; i <= 5; ++i) {
        const struct {
            const char* nome;
            QString campo;
        } slot[] = {{"w_Codigo", ccihCol("CODIGOMED", i, false)}, {"w_Nome", ccihCol("ANTIMICROBIANO", i, false)},
                    {"w_Dose", ccihCol("DOSEDIARIA", i, false)},  {"w_Inicio", ccihCol("INICIO", i, true)},
                    {"w_Tempo", ccihCol("TEMPO", i, true)},       {"w_Final", ccihCol("FINAL", i, true)}};
        // For slot 2 this binds w_Codigo2 to CODIGOMED1 and w_Inicio2 to INICIO2: the widgets
        // carry the slot number throughout, while the columns follow ccihCol.
        for (const auto& c : slot) {
            auto* e = findChild<ui::DBEdit*>(QLatin1String(c.nome) + QString::number(i));
            e->setDataSource(fonte);
            e->setDataField(c.campo);
        }
        // The name is not typed: produtoSaiu writes it from the product code, so the two stay in
        // step.
        findChild<ui::DBEdit*>(QStringLiteral("w_Nome%1").arg(i))->setEnabled(false);
        // F1 in a product code; a double click in a start writes today.
        findChild<ui::DBEdit*>(QStringLiteral("w_Codigo%1").arg(i))->installEventFilter(this);
        auto* inicio = findChild<ui::DBEdit*>(QStringLiteral("w_Inicio%1").arg(i));
        inicio->setToolTip(QStringLiteral("Duplo click para data de hoje"));
        inicio->installEventFilter(this);
        // editingFinished comes on Enter or when the focus leaves, so the product is looked up
        // once for the whole code and not for each character typed.
        connect(findChild<ui::DBEdit*>(QStringLiteral("w_Codigo%1").arg(i)), &QLineEdit::editingFinished, this,
                ui::guarded([this, i] { produtoSaiu(i); }));
        connect(findChild<ui::DBEdit*>(QStringLiteral("w_Tempo%1").arg(i)), &QLineEdit::editingFinished, this,
                ui::guarded([this, i] { diasSaiu(i); }));
        auto* via = findChild<QComboBox*>(QStringLiteral("w_Via%1").arg(i));
        // Filled before the connection below is made, so an entry selected by the filling is not
        // taken for a choice of the user.
        via->addItems(ccihVias());
        const QString campoVia = ccihCol("VIA", i, false);
        // The column name is captured as a copy because campoVia is gone by the time the signal
        // comes. m_mostrando is set while mostraLinha fills the combo, and nothing is written
        // then.
        connect(via, &QComboBox::currentTextChanged, this, [this, campoVia](const QString& t) {
            if (!m_mostrando) escreve(campoVia.toLatin1().constData(), t);
        });
    }
    // The label is shown and the code travels as the item's data; mostraLinha searches by that
    // data, and the handler below stores it.
    for (const auto& inf : kCcihInfeccoes)
        m_ui->w_Infeccao->addItem(QString::fromUtf8(inf[1]), QLatin1String(inf[0]));
    connect(m_ui->w_Infeccao, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!m_mostrando) escreve("USOPROFILATICO", m_ui->w_Infeccao->currentData());
    });
    QList<const char*> marcas;
    for (const char* c : kCcihComorbidades) marcas << c;
    for (const char* c : kCcihCulturas) marcas << c;
    for (const char* c : marcas) {
        auto* caixa = findChild<QCheckBox*>(QStringLiteral("cb_") + QLatin1String(c));
        // Bound as a data-aware control is, so a message names the field by the box's text.
        caixa->setProperty("dataField", QLatin1String(c));
        caixa->setProperty("dataSource", QVariant::fromValue<QObject*>(fonte));
        // The lambda keeps only the pointer to the name. That is fine because the names are string
        // literals, which live as long as the program.
        connect(caixa, &QCheckBox::toggled, this, [this, c](bool v) {
            if (m_mostrando) return;
            escreve(c, v ? QStringLiteral("S") : QStringLiteral("N"));
            // The clearance group belongs to this one box. While a row is being shown this line is
            // not reached, so mostraLinha sets the group's visibility itself.
            if (qstrcmp(c, "IRENAL") == 0) m_ui->GroupClearance->setVisible(v);
        });
    }
    m_ui->w_Validade->installEventFilter(this);
    installEventFilter(this);
    connect(m_ui->w_Inicio1, &QLineEdit::editingFinished, this, ui::guarded([this] { inicioSaiu(); }));
    connect(m_ui->w_Uso, &QLineEdit::textChanged, this, [this] { legendaUso(); });
    m_ui->GridPedidos->setDataSource(fonte);
    m_ui->GridPedidos->setColumns({{QStringLiteral("INDICE"), QStringLiteral("Nº"), 60},
                                   {QStringLiteral("CPS"), QStringLiteral("Atendimento"), 95},
                                   {QStringLiteral("ANTIMICROBIANO"), QStringLiteral("Antimicrobiano"), 400},
                                   {QStringLiteral("CID1"), QStringLiteral("CID"), 60},
                                   {QStringLiteral("DOSEDIARIA"), QString::fromUtf8("Dose Diária"), 80},
                                   {QStringLiteral("VIA"), QStringLiteral("Via"), 90},
                                   {QStringLiteral("TEMPO"), QStringLiteral("Tempo"), 60},
                                   {QStringLiteral("MEDICOCCIH"), QString::fromUtf8("Médico Resp."), 180}});
    // The grid is a list to look at and choose a row from; changes go through the boxes and their
    // checks.
    m_ui->GridPedidos->setEditable(false);
    // Leaving for any tab but the opinion stores the change under way.
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        ui::runGuarded([this] {
            if (m_ui->PageControl1->currentWidget() != m_ui->TabParecer && ccih->active() && ccih->state() != db::State::Browse) {
                // All boxes commit before the post, because a text still in a box is not yet in
                // the row. The first one that refuses stops the work: the row stays in editing,
                // nothing is stored and the pictures are not opened.
                for (ui::DBEdit* e : findChildren<ui::DBEdit*>())
                    if (!e->commit()) return;
                ccih->post();
            }
            if (m_ui->PageControl1->currentWidget() == m_ui->TabImagens) abreImagens();
        });
    });
    // Leaving either box recalculates, and calculaClearance waits until both are filled, so the
    // order of typing does not matter.
    for (ui::DBEdit* e : {m_ui->w_Peso, m_ui->w_Creatinina})
        connect(e, &QLineEdit::editingFinished, this, ui::guarded([this] { calculaClearance(); }));

    // Runs inside append(), both for the button and for the medicine section. It relies on
    // NumeroCPS, NumeroPrescricao and NomePaciente being set before.
    ccih->onNewRecord = [this](db::DataSet& ds) {
        const QDateTime agora = QDateTime::currentDateTime();
        // The key the request will likely get; the generator gives the final one on posting.
        regra::poe(&ds, "INDICE", static_cast<int>(ProximoCodigo(QStringLiteral("GEN_CCIH"), SGBD()->Fatura, SGBD()->TransFatura)));
        regra::poe(&ds, "CPS", NumeroCPS);
        regra::poe(&ds, "PRESCRICAO", NumeroPrescricao);
        regra::poe(&ds, "DATA", agora);
        // Only the first slot gets today as its start; the other four stay empty until the user
        // fills them.
        regra::poe(&ds, "INICIO1", agora.date());
        regra::poe(&ds, "MEDICORESP", Sessao().UsuarioEmUso.trimmed());
        if (const auto nome = ccih::NomeUsuario(*SGBD()->Fatura, *SGBD()->TransFatura, Sessao().UsuarioEmUso.trimmed().toInt()))
            regra::poe(&ds, "MEDICOCCIH", nome->left(40));
        regra::poe(&ds, "NOMEPAC", NomePaciente.left(100));
        regra::poe(&ds, "DATAINICIO", agora);
        // Neither kind of use is marked until the user chooses one.
        regra::poe(&ds, "USOTERAPEUTICO", QStringLiteral("S"));
        // The council number of the logged user's professional.
        db::Query crm(SGBD()->Fatura, SGBD()->TransFatura);
        // A user with no professional linked, or one with a blank number, leaves CRMCCIH empty and
        // the request can still be made.
        crm.setSql(QStringLiteral("SELECT M.A_CREMEB FROM MEDICOS M INNER JOIN USUARIOS U ON (U.MEDICO = M.A_MEDICOS) WHERE U.CODIGO = :CODIGO"));
        crm.setParam(QStringLiteral("CODIGO"), Sessao().UsuarioEmUso.trimmed().toInt());
        crm.open();
        if (!crm.isEmpty() && !crm.field(0)->asString().trimmed().isEmpty()) regra::poe(&ds, "CRMCCIH", crm.field(0)->asString().trimmed().left(15));
    };
    ccih->beforePost = [](db::DataSet& ds) {
        // The shown key was a preview: the generator gives the stored one.
        if (ds.state() == db::State::Insert) regra::poe(&ds, "INDICE", QVariant());
        // The first user to save a request stays in USER1, which the guards below read as its
        // author. Each later save puts its user in USER2, over the one before.
        const int usuario = Sessao().UsuarioEmUso.trimmed().toInt();
        if (regra::tx(&ds, "USER1").trimmed().isEmpty()) regra::poe(&ds, "USER1", usuario);
        else regra::poe(&ds, "USER2", usuario);
    };
    // Runs before a row enters editing, whether through the button, escreve or a lookup, so the
    // rule sits in one place. The decision is made by GuardaAlteracao from the author, the
    // prescriptions, the logged user and whether the opinion tab is open.
    ccih->beforeEdit = [this](db::DataSet& ds) {
        // The medicine section fills its own request.
        if (m_semGuarda) return;
        TSGBD& s = *SGBD();
        const ccih::Pedido p{regra::inteiro(&ds, "USER1"), regra::inteiro(&ds, "PRESCRICAO")};
        const int usuario = Sessao().UsuarioEmUso.trimmed().toInt();
        // The author's name is looked up only when USER1 is not 0, and a logged user without a
        // name goes in as an empty text.
        const ccih::Guarda g = ccih::GuardaAlteracao(
            p, m_ui->PageControl1->currentWidget() == m_ui->TabParecer, usuario,
            ccih::NomeUsuario(*s.Fatura, *s.TransFatura, usuario).value_or(QString()), NumeroPrescricao,
            p.user1 ? ccih::NomeUsuario(*s.Fatura, *s.TransFatura, p.user1) : std::nullopt,
            LeParametro(QStringLiteral("CCIHUsuarioLiberado")).trimmed() == QLatin1String("S"));
        // Message and permission are separate: a message can be shown for an edit that is still
        // allowed, so the text must not be taken as a refusal.
        if (!g.mensagem.isEmpty()) ui::information(g.mensagem);
        // Abort is thrown so that edit() does not complete; statements after the edit() call, such
        // as the write in escreve, are not reached.
        if (!g.permite) throw db::Abort();
    };
    // The counterpart of beforeEdit for remove(). It takes neither the current prescription nor
    // the CCIHUsuarioLiberado parameter, and m_semGuarda does not switch it off.
    ccih->beforeDelete = [this](db::DataSet& ds) {
        TSGBD& s = *SGBD();
        const ccih::Pedido p{regra::inteiro(&ds, "USER1"), regra::inteiro(&ds, "PRESCRICAO")};
        const int usuario = Sessao().UsuarioEmUso.trimmed().toInt();
        const ccih::Guarda g = ccih::GuardaExclusao(p, m_ui->PageControl1->currentWidget() == m_ui->TabParecer, usuario,
                                                     ccih::NomeUsuario(*s.Fatura, *s.TransFatura, usuario).value_or(QString()),
                                                     p.user1 ? ccih::NomeUsuario(*s.Fatura, *s.TransFatura, p.user1) : std::nullopt);
        if (!g.mensagem.isEmpty()) ui::information(g.mensagem);
        if (!g.permite) throw db::Abort();
    };
    // commitRetaining makes the change permanent but keeps the transaction context, so the open
    // list can go on being used. The transaction is shared, so other changes pending on it are
    // committed as well.
    ccih->afterPost = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    ccih->afterDelete = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    // Buttons follow the dataset's state from here, so code that edits, posts or cancels need not
    // call botoes itself.
    connect(fonte, &db::DataSource::stateChanged, this, [this, fonte] {
        if (fonte->dataSet()) botoes();
    });
    connect(fonte, &db::DataSource::recordChanged, this, [this, fonte] {
        if (fonte->dataSet()) mostraLinha();
    });
    connect(m_ui->Incluir, &QPushButton::clicked, this, ui::guarded([this] { IncluirClick(); }));
    // The right is asked for before edit(), and beforeEdit then applies the rule for this
    // particular request.
    connect(m_ui->Alterar, &QPushButton::clicked, this, ui::guarded([this] {
        ExigeDireito(this, "ALTERAR");
        ccih->edit();
    }));
    connect(m_ui->Excluir, &QPushButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    connect(m_ui->Confirmar, &QPushButton::clicked, this, ui::guarded([this] { ConfirmarClick(); }));
    connect(m_ui->Cancelar, &QPushButton::clicked, this, ui::guarded([this] { ccih->cancel(); }));
    connect(m_ui->Imprimir, &QPushButton::clicked, this, ui::guarded([this] { ImprimirClick(); }));
    connect(m_ui->AssinaturaAvancada, &QPushButton::clicked, this, ui::guarded([this] { AssinaturaAvancadaClick(); }));
    connect(m_ui->BuscaCodigo, &QPushButton::clicked, this, ui::guarded([this] { BuscaCodigoClick(); }));
    // The order has to match the cases of Navega, which receives the index: 0 is Primeiro and 3 is
    // Ultimo.
    QPushButton* const navegacao[] = {m_ui->Primeiro, m_ui->Anterior, m_ui->Proximo, m_ui->Ultimo};
    for (int i = 0; i < 4; ++i)
        connect(navegacao[i], &QPushButton::clicked, this, ui::guarded([this, i] { Navega(i); }));
}

// The way back from combos and check boxes, which are not bound to the dataset as the text boxes
// are.
void TCCIH::escreve(const char* campo, const QVariant& valor)
{
    // With no row there is nothing to write to. A new row in an empty list passes, because the
    // state is then Insert and not Browse.
    if (!ccih->active() || (ccih->isEmpty() && ccih->state() == db::State::Browse)) return;
    // The first change made while browsing starts the editing. If beforeEdit refuses, the
    // exception leaves before the value is written.
    if (ccih->state() == db::State::Browse) ccih->edit();
    regra::poe(ccih, campo, valor);
}

// Opens the requests of an attendance. Both numbers are stored first because onNewRecord,
// mostraPaciente and the guards read them later. Changes not yet saved are cancelled, so a caller
// that wants them must post before.
void TCCIH::abre(int cps, int prescricao)
{
    NumeroCPS = cps;
    NumeroPrescricao = prescricao;
    if (ccih->active() && ccih->state() != db::State::Browse) ccih->cancel();
    ccih->close();
    // The attendance's list, also after a search by key.
    ccih->setSql(QStringList{QStringLiteral("SELECT * FROM CCIH"), QStringLiteral("WHERE CPS = :CPS"), QStringLiteral("ORDER BY INDICE DESC")});
    // After a search by key the old INDICE parameter would still be there; it is dropped before
    // CPS is set.
    ccih->clearParams();
    ccih->setParam(QStringLiteral("CPS"), cps);
    ccih->open();
    mostraPaciente();
    mostraLinha();
    botoes();
}

// Copies the current row into the widgets that are not data-aware. Without a row, the boxes are
// unchecked and the infection is cleared. It also runs on each recordChanged, so it must not write
// to the dataset itself.
void TCCIH::mostraLinha()
{
    // Up to the end of the method the signals of the widgets set here are ignored. Without the
    // flag, merely moving to another row would call escreve and put that row into editing.
    m_mostrando = true;
    const bool linha = ccih->active() && !ccih->isEmpty();
    for (int i = 1; i <= 5; ++i) {
        auto* via = findChild<QComboBox*>(QStringLiteral("w_Via%1").arg(i));
        via->setCurrentText(linha ? regra::tx(ccih, ccihCol("VIA", i, false).toLatin1().constData()).trimmed() : QString());
    }
    const QString inf = linha ? regra::tx(ccih, "USOPROFILATICO").trimmed() : QString();
    // Code 4 is found at index 3, the entry SEPSE. An empty or unknown code gives -1, which leaves
    // the combo without a selection instead of keeping the one of the row before.
    m_ui->w_Infeccao->setCurrentIndex(m_ui->w_Infeccao->findData(inf));
    QList<const char*> marcas;
    for (const char* c : kCcihComorbidades) marcas << c;
    for (const char* c : kCcihCulturas) marcas << c;
    for (const char* c : marcas)
        findChild<QCheckBox*>(QStringLiteral("cb_") + QLatin1String(c))->setChecked(linha && regra::tx(ccih, c).trimmed() == QLatin1String("S"));
    // Set here by hand, since the check box's own handler returns early while m_mostrando is set.
    m_ui->GroupClearance->setVisible(linha && regra::tx(ccih, "IRENAL").trimmed() == QLatin1String("S"));
    legendaUso();
    if (m_ui->PageControl1->currentWidget() == m_ui->TabImagens) abreImagens();
    m_mostrando = false;
}

// Sets the buttons by state and rights. Browsing and editing exclude each other, so Confirmar and
// Cancelar are never enabled together with navigation; with the dataset closed all of these are
// disabled.
void TCCIH::botoes()
{
    const bool navegando = ccih->active() && ccih->state() == db::State::Browse;
    for (QPushButton* b : {m_ui->Primeiro, m_ui->Anterior, m_ui->Proximo, m_ui->Ultimo}) b->setEnabled(navegando);
    m_ui->Incluir->setEnabled(navegando && direito("INCLUIR"));
    m_ui->Alterar->setEnabled(navegando && !ccih->isEmpty() && direito("ALTERAR"));
    m_ui->Excluir->setEnabled(navegando && !ccih->isEmpty() && direito("EXCLUIR"));
    const bool editando = ccih->active() && !navegando;
    m_ui->Confirmar->setEnabled(editando);
    m_ui->Cancelar->setEnabled(editando);
    // Printing waits until the change is saved or cancelled, since the report is given only the
    // request's key and attendance and not what is being typed.
    m_ui->Imprimir->setEnabled(navegando);
    m_ui->w_Estado->setText(ccih->state() == db::State::Insert ? QStringLiteral("Incluindo...")
                            : ccih->state() == db::State::Edit ? QStringLiteral("Editando...")
                                                               : QStringLiteral("Navegando..."));
}

void TCCIH::IncluirClick()
{
    ExigeDireito(this, "INCLUIR");
    // The tab changes before append(). The other way round, the currentChanged handler would find
    // a new row under way and post it before the user had typed anything.
    m_ui->PageControl1->setCurrentWidget(m_ui->TabPadrao);
    ccih->append();
    // The attendance's diagnosis.
    db::Query cid(SGBD()->Fatura, SGBD()->TransFatura);
    cid.setSql(QStringLiteral("SELECT A_CID FROM CPS1 WHERE CODIGOCPS = :CPS"));
    cid.setParam(QStringLiteral("CPS"), NumeroCPS);
    cid.open();
    // Only fills the start value, cut to 4 characters; an attendance without a diagnosis leaves
    // CID1 for the user.
    if (!cid.isEmpty() && !cid.field(0)->isNull()) regra::poe(ccih, "CID1", cid.field(0)->asString().trimmed().left(4));
}

// Turns the typed product code into the medicine's name. Returns true also when there is nothing
// to check: a row only being browsed or an empty code.
bool TCCIH::produtoSaiu(int slot)
{
    auto* e = findChild<ui::DBEdit*>(QStringLiteral("w_Codigo%1").arg(slot));
    if (ccih->state() == db::State::Browse || e->text().trimmed().isEmpty()) return true;
    // The text in the box is looked up before it is committed, so an unknown code is not written
    // by this method and the slot keeps its earlier name.
    const auto nome = ccih::NomeProduto(*SGBD()->Fatura, *SGBD()->TransFatura, e->text());
    if (!nome) {
        ui::warning(QString::fromUtf8("Produto não encontrado"));
        e->setFocus();
        return false;
    }
    e->commit();
    regra::poe(ccih, ccihCol("ANTIMICROBIANO", slot, false).toLatin1().constData(), *nome);
    return true;
}

// Takes the days of treatment and derives the slot's end date. An empty box changes nothing, so an
// end date already there remains.
bool TCCIH::diasSaiu(int slot)
{
    auto* e = findChild<ui::DBEdit*>(QStringLiteral("w_Tempo%1").arg(slot));
    if (ccih->state() == db::State::Browse || e->text().trimmed().isEmpty()) return true;
    // The text is checked before toInt() below, which would turn an unreadable one into 0.
    if (const QString r = ccih::RecusaDias(e->text()); !r.isEmpty()) {
        ui::warning(r);
        e->setFocus();
        return false;
    }
    e->commit();
    // The start is read from the same slot: for slot 2 the days in TEMPO2 and the start in INICIO2
    // give FINAL2.
    const QDate inicio = regra::data(ccih, ccihCol("INICIO", slot, true).toLatin1().constData()).date();
    const QDate fim = ccih::FinalDoTratamento(inicio, e->text().trimmed().toInt());
    // Without a valid result, the end date in the row is left as it is rather than blanked.
    if (fim.isValid()) regra::poe(ccih, ccihCol("FINAL", slot, true).toLatin1().constData(), fim);
    return true;
}

// Estimates the clearance from the texts in the two boxes, which may not be committed yet. The
// result is only shown in w_Resultado and not stored in the row.
void TCCIH::calculaClearance()
{
    if (m_ui->w_Peso->text().trimmed().isEmpty() || m_ui->w_Creatinina->text().trimmed().isEmpty()) return;
    db::Query p(SGBD()->Fatura, SGBD()->TransFatura);
    p.setSql(QStringLiteral("SELECT P.NASC, P.SEXO FROM PACIENTE P INNER JOIN CPS1 C ON (C.CODIGOPAC = P.CODIGOPAC) WHERE C.CODIGOCPS = :CPS"));
    p.setParam(QStringLiteral("CPS"), regra::inteiro(ccih, "CPS"));
    p.open();
    if (p.isEmpty()) return;
    // Age is taken at the date of the request, so an old request opened years later gives the same
    // figure; today serves only when that date is missing.
    const QDate referencia = regra::data(ccih, "DATA").isValid() ? regra::data(ccih, "DATA").date() : QDate::currentDate();
    const int idade = core::CalculaIdade(p.field(0)->asDateTime().date(), referencia);
    // A typed 1,2 becomes 1.2 before it is parsed, because the C locale takes the point as decimal
    // mark. Text that is not a number gives 0, and ClearanceEstimado receives that 0.
    const ccih::Clearance c = ccih::ClearanceEstimado(idade, QLocale::c().toDouble(m_ui->w_Peso->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.'))),
                                                      QLocale::c().toDouble(m_ui->w_Creatinina->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.'))),
                                                      p.field(1)->asString());
    // No value means the estimate was refused. The old result is cleared first, so a figure from
    // earlier inputs does not stay beside the new ones.
    if (!c.valor) {
        m_ui->w_Resultado->clear();
        ui::warning(c.recusa);
        return;
    }
    // Shown with the decimal comma the users type.
    m_ui->w_Resultado->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(*c.valor, 'f', 1));
}

// Checks and stores the request. Each refusal returns with the row still in editing, so the user
// can correct it without losing what was typed.
void TCCIH::ConfirmarClick()
{
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>())
        if (!e->commit()) return;
    // Built after the commits above, because codes and dates are read from the row and would
    // otherwise miss the text of the last box. The routes come from the combos.
    QList<ccih::Slot> slots;
    for (int i = 1; i <= 5; ++i)
        slots << ccih::Slot{regra::tx(ccih, ccihCol("CODIGOMED", i, false).toLatin1().constData()),
                            findChild<QComboBox*>(QStringLiteral("w_Via%1").arg(i))->currentText(),
                            regra::data(ccih, ccihCol("INICIO", i, true).toLatin1().constData()).date(),
                            regra::data(ccih, ccihCol("FINAL", i, true).toLatin1().constData()).date()};
    // Checked again here although leaving the box checks it too: a start written by onNewRecord or
    // by a double click may never have passed through inicioSaiu.
    if (const QString r = recusaInicio(); !r.isEmpty()) {
        ui::warning(r);
        m_ui->w_Inicio1->setFocus();
        return;
    }
    // ObgdataTratCCIH set to S is handed on as a flag; RecusaConfirmacao weighs it together with
    // the five slots and returns an empty text when nothing stands in the way.
    if (const QString r = ccih::RecusaConfirmacao(slots, LeParametro(QStringLiteral("ObgdataTratCCIH")).trimmed() == QLatin1String("S"));
        !r.isEmpty()) {
        ui::warning(r);
        return;
    }
    ccih->post();
    // Loads the list again, so it shows the key the generator gave and returns to the attendance
    // after a search by key. If post() throws, this is not reached, which matters because abre
    // would cancel the unsaved row.
    abre(NumeroCPS, NumeroPrescricao);
}

// Right, existing row and confirmation come in this order, so the user is not asked about
// something that cannot be done. remove() then runs beforeDelete, which may still refuse, and
// afterDelete commits.
void TCCIH::ExcluirClick()
{
    ExigeDireito(this, "EXCLUIR");
    if (!ccih->active() || ccih->isEmpty()) return;
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
    ccih->remove();
}
