/*
 * Edits the APACHE rows of one prescription in a modal dialog. A dataset filtered by
 * NumeroPrescricao feeds the bound controls through a single data source, and a RecordWindow
 * carries out insert, edit and delete. NumeroPrescricao has to be set before the dialog is shown,
 * because showing it reopens the dataset with that number and then applies the user's rights. A
 * post or a deletion is committed at once, and the rows are then read again. Changes of the data
 * source's state lead back to one method that enables the buttons.
 */
#include "inpatient/Cad_Apache.h"

#include <QtCore/QStringList>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "clinical_documents/BancoImagens.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/QRApache.h"
#include "inpatient/RegistroInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageScroll.h"
#include "platform/ui/RecordWindow.h"
#include "ui_Cad_Apache.h"

namespace {

// Every column of the table: the window writes the whole row.
const char* const kApacheColunas[] = {
    "INDICE", "PRESCRICAO", "DATAADMISSAO", "HORAADMISSAO", "MOTIVOINTER", "CID", "ORIGEM", "ESPECIFICA_ORIGEM", "SEDACAOENT", "HAS",
    "DIABETES", "DPOC", "AIDS", "NEOPLASIAS", "INSUFICIENCIACARD", "QUIMIOTERAPIA", "IRC", "INSUFRESPI", "GRAVIDEZ", "CIRROSEHEPATICA",
    "ALCCOLISMO", "AVC", "INSUFCORONARIANA", "TRATAMESTEROIDES", "TERAPIAIMUNO", "RADIOTERAPIA", "HIVSEMAIDS", "SEMDOENCCRON", "ICCNYHA",
    "PNEUMONIACRON", "IRCEMDIALISE", "HEPATOPATIACRON", "IMUNOCOMPROMETIDOS", "CIRURGIA", "CIRURGIAAREA", "TEMPERATURA", "PRESSAOMED", "FC",
    "FR", "GLASGOW", "PHARTERIAL", "PACO2", "PAO2", "FIO2", "SODIO", "POTASSIO", "CREATININA", "HEMATOCRITO", "LEUCOCITOS", "SOMAAPACHEII",
    "MORTALIEST", "ESTADOVITAL", "DESTINO", "MEDPLANTSAIDA", "SOMATISS28", "READIMISSAO", "READAPOSALTA", "ALTAHOPS", "REABILITACAO",
    "ESCALABARTHEL", "INFNOSOCOMIAL", "VENTMEC", "VENTMEC2", "REINTUBACAO", "DIALISE", "INSFRENAL", "EXTUBACAO", "TRASQUEOTOMIA",
    "NUTRIPAREN", "DROGVASOTIVA", "ANTIBIOTICO", "SEPSE", "NOMEDROGAVAS", "DOSETOTAL", "DURANTIBI", "ESQANTIULT", "SITIO", "DATAINICIOVM1",
    "DATAFINALVM1", "DATAINICIOVM2", "DATAFIANLVM2", "MEDRESP", "COMORBIDADE", "DOENCASCRONICAS", "ENTRADA", "SAIDA", "ALTA", "HORAALTA",
    "DATASINC", "DATASINC2", "USER1", "USER2"};

// Key of the access rights: it is passed to the access check and compared with PROGRAMA in the
// rights row, so it must stay equal to the stored text.
const char* const kApachePrograma = "Cadastro Apache";

}  // namespace

TCad_Apache::TCad_Apache(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TCad_Apache>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Cad_Apache"));
    TSGBD& s = *SGBD();
    Apache = new db::DataSet(s.Fatura, s.TransFatura, this);
    Apache->setObjectName(QStringLiteral("APACHE"));
    // A prescription may hold several protocols; the order by INDICE makes the lowest number the
    // current row after each opening.
    Apache->setSql(QStringList{QStringLiteral("SELECT * FROM APACHE"), QStringLiteral("where PRESCRICAO = :PRESCRICAO"), QStringLiteral("ORDER BY INDICE ASC")});
    QStringList colunas;
    for (const char* c : kApacheColunas) colunas << QLatin1String(c);
    registro::comandos(Apache, QStringLiteral("APACHE"), QStringLiteral("INDICE"), colunas);
    Apache->setRefreshSql(QStringLiteral("SELECT * FROM APACHE WHERE INDICE = :INDICE"));
    // INDICE is drawn from the generator only at the post, so a cancelled insert uses up no
    // number. That is also why its control is read-only.
    Apache->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_APACHE"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    // These names must match the table's columns letter by letter, DATAFIANLVM2 included, as they
    // do in kApacheColunas.
    for (const char* c : {"DATAADMISSAO", "ALTAHOPS", "DATAINICIOVM1", "DATAFINALVM1", "DATAINICIOVM2", "DATAFIANLVM2"}) {
        db::Field* f = Apache->addField(QLatin1String(c));
        f->displayFormat = QStringLiteral("dd/MM/yyyy");
        f->editMask = QStringLiteral("!99/99/9900;1;_");
    }
    regra::soHora(Apache, "HORAADMISSAO");
    // Ties the new row to the prescription being shown; without PRESCRICAO the filter would leave
    // it out at the next opening.
    Apache->onNewRecord = [this](db::DataSet& ds) {
        regra::poe(&ds, "PRESCRICAO", NumeroPrescricao);
        // The admission of the prescription's own attendance, read from the
        // database: the shared attendance may stand on another patient.
        db::Query adm(ds.database(), ds.transaction());
        adm.setSql(QStringList{QStringLiteral("SELECT C.A_DATAFAT, C.A_HORA FROM NOTAMED N"),
                               QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS = N.CODIGOCPS)"), QStringLiteral("WHERE N.A_NOTAMED = :PRESCRICAO")});
        adm.setParam(QStringLiteral("PRESCRICAO"), NumeroPrescricao);
        adm.open();
        // With no attendance found for the prescription, date and time are left for the user to
        // type.
        if (!adm.isEmpty()) {
            regra::poe(&ds, "DATAADMISSAO", adm.field(0)->value());
            regra::poe(&ds, "HORAADMISSAO", adm.field(1)->value());
        }
    };
    // USER1 keeps who first posted the row, and later posts overwrite USER2. If A includes a row
    // and B and then C change it, USER1 stays A and USER2 ends as C.
    Apache->beforePost = [](db::DataSet& ds) {
        regra::poe(&ds, regra::tx(&ds, "USER1").isEmpty() ? "USER1" : "USER2", registro::usuario());
    };
    // The commit covers the whole of TransFatura, so other work pending on that transaction is
    // committed too. Retaining keeps the transaction context, so open datasets go on working.
    Apache->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    Apache->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    xApache = new db::DataSource(Apache, this);
    registro::ligaControles(this, xApache);
    m_ui->w_INDICE->setReadOnly(true);

    BancoImagens1 = new TBancoImagens(m_ui->TabImagens);
    BancoImagens1->setObjectName(QStringLiteral("BancoImagens1"));
    m_ui->layoutImagens->addWidget(BancoImagens1);
    ui::scrollTabPages(m_ui->PageControl1);

    estado = new ui::RecordWindow(this, xApache);
    estado->setStatusLabel(m_ui->Estado);
    estado->setButtons(m_ui->Incluir, m_ui->Alterar, m_ui->Excluir, m_ui->Confirmar, m_ui->Cancelar);
    // Cuts the buttons' connections to the RecordWindow, which must come after setButtons. The
    // clicks go to this class's methods instead, and those call estado themselves; with both
    // connected, one click would act twice.
    for (QPushButton* b : {m_ui->Incluir, m_ui->Alterar, m_ui->Excluir, m_ui->Confirmar, m_ui->Cancelar}) b->disconnect(estado);
    const auto liga = [this](QPushButton* b, void (TCad_Apache::*fn)()) {
        connect(b, &QPushButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    liga(m_ui->Incluir, &TCad_Apache::IncluirClick);
    liga(m_ui->Alterar, &TCad_Apache::AlterarClick);
    liga(m_ui->Excluir, &TCad_Apache::ExcluirClick);
    liga(m_ui->Confirmar, &TCad_Apache::ConfirmarClick);
    liga(m_ui->Cancelar, &TCad_Apache::CancelarClick);
    liga(m_ui->Imprimir, &TCad_Apache::ImprimirClick);
    connect(m_ui->Primeiro, &QPushButton::clicked, this, ui::guarded([this] { Apache->first(); }));
    connect(m_ui->Anterior, &QPushButton::clicked, this, ui::guarded([this] { Apache->prior(); }));
    connect(m_ui->Proximo, &QPushButton::clicked, this, ui::guarded([this] { Apache->next(); }));
    connect(m_ui->Ultimo, &QPushButton::clicked, this, ui::guarded([this] { Apache->last(); }));
    registro::figurasBotoes(m_ui->Primeiro, m_ui->Anterior, m_ui->Proximo, m_ui->Ultimo, m_ui->Incluir, m_ui->Alterar, m_ui->Excluir,
                            m_ui->Confirmar, m_ui->Cancelar, m_ui->Imprimir, QStringLiteral("Print1.bmp"));
    m_ui->DiretoImpressora->setChecked(true);
    connect(xApache, &db::DataSource::stateChanged, this, [this] { estadoMudou(); });
    // Pictures are loaded only when their tab is opened on an existing row. The key joins a prefix
    // and the row number: INDICE 57 gives "apache57".
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] {
                if (m_ui->PageControl1->currentWidget() != m_ui->TabImagens || !registro::temLinha(Apache)) return;
                BancoImagens1->AbreImagens(QStringLiteral("apache") + regra::tx(Apache, "INDICE"));
            }));
    m_ui->PageControl1->setCurrentIndex(0);
    estadoMudou();
}

// The data source is a child of the window and outlives m_ui, which is freed right after this
// body. Disconnecting first keeps a late stateChanged from reaching estadoMudou with the controls'
// pointers gone.
TCad_Apache::~TCad_Apache()
{
    if (xApache) xApache->disconnect(this);
}

// The rows are opened here and not in the constructor, since NumeroPrescricao is assigned only
// after construction.
void TCad_Apache::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { FormActivate(); });
}

void TCad_Apache::FormActivate()
{
    reabre();
    AplicaDireitos();
}

// Drops an unfinished edit, so whatever must be kept has to be posted before the call. The dataset
// is closed first because the parameter takes effect at the opening.
void TCad_Apache::reabre()
{
    if (registro::editando(Apache)) Apache->cancel();
    Apache->close();
    Apache->setParam(QStringLiteral("PRESCRICAO"), NumeroPrescricao);
    Apache->open();
}

// User "1" has every right. For others the access check must pass first; then the rights row
// decides column by column, but only if it belongs to this program, as Acesso is shared.
void TCad_Apache::AplicaDireitos()
{
    const QString programa = QString::fromLatin1(kApachePrograma);
    const bool mestre = Sessao().UsuarioEmUso == QLatin1String("1");
    const bool pode = mestre || ChecaAcessoPrograma(programa, 1, 0, -1, QStringLiteral("F"));
    db::DataSet* acesso = DadosUsuarios()->Acesso;
    const bool linha = acesso && acesso->active() && !acesso->isEmpty() && regra::tx(acesso, "PROGRAMA") == programa;
    // With access granted and ALTERAR holding "N", only changing is refused; with no row for this
    // program, granted access alone allows everything.
    const auto direito = [&](const char* coluna) { return mestre || (pode && (!linha || regra::tx(acesso, coluna) == QLatin1String("S"))); };
    estado->setAllowed(direito("INCLUIR"), direito("ALTERAR"), direito("EXCLUIR"));
    // The blank protocol goes with the right to include one.
    m_ui->Imprimir->setProperty("direito", direito("INCLUIR"));
    // Setting rights does not change the dataset's state, so the buttons must be refreshed by
    // hand.
    estadoMudou();
}

void TCad_Apache::estadoMudou()
{
    const bool nav = registro::navegando(Apache);
    for (QPushButton* b : {m_ui->Primeiro, m_ui->Anterior, m_ui->Proximo, m_ui->Ultimo}) b->setEnabled(nav);
    // The property does not exist until AplicaDireitos has run; the constructor's earlier call
    // takes its absence as permission.
    const QVariant direito = m_ui->Imprimir->property("direito");
    m_ui->Imprimir->setEnabled(nav && (!direito.isValid() || direito.toBool()));
    estado->update();
}

// Inserting needs an open dataset; the new row then gets its first values from onNewRecord.
void TCad_Apache::IncluirClick()
{
    if (!Apache->active()) reabre();
    estado->include();
    m_ui->w_DATAADMISSAO->setFocus();
}

void TCad_Apache::AlterarClick()
{
    if (!registro::temLinha(Apache)) return;
    estado->change();
    m_ui->w_DATAADMISSAO->setFocus();
}

// Typing still held in the controls goes to the dataset before the post. If that fails, the abort
// leaves before anything is written and the edit stays open.
void TCad_Apache::ConfirmarClick()
{
    if (!registro::editando(Apache)) return;
    if (!registro::gravaDigitacao(this, xApache)) db::abort();
    Apache->post();
    // The prescription's protocols again, from the first.
    reabre();
}

void TCad_Apache::CancelarClick()
{
    if (registro::editando(Apache)) Apache->cancel();
}

// The rows are read again without asking whether remove deleted one, so the first protocol becomes
// current either way.
void TCad_Apache::ExcluirClick()
{
    if (!registro::temLinha(Apache)) return;
    estado->remove();
    reabre();
}

// The report is created at the first print and reused by later ones.
void TCad_Apache::ImprimirClick()
{
    if (!m_relatorio) m_relatorio = new TQRApache(this);
    registro::mostraImpressao(m_relatorio->QuickRep1(), m_ui->DiretoImpressora->isChecked());
}

// The number is set between creation and exec because exec shows the dialog, and showing it runs
// the query with that number.
void AbreApache(QWidget* dono, int prescricao)
{
    auto* janela = ui::dialogoProprio<TCad_Apache>(dono);
    janela->NumeroPrescricao = prescricao;
    janela->exec();
}
