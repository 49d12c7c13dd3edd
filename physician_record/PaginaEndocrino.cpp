/*
 * Edits, copies and prints the endocrinology row of an attendance. The base page supplies the
 * dataset, the attendance and the saving; this code adds the body-mass index, the copy and the two
 * sheets. A copy asks for an earlier attendance, puts the current row into edit or creates it,
 * fills the listed columns and saves. A print saves first, then reads the row back from the table
 * and builds one of two documents from it. Both the choice of attendance and the showing of the
 * print can be replaced through function members.
 */
#include "physician_record/PaginaEndocrino.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include "clinical_documents/ReceitaComum.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "physician_record/FichasEspecialidade.h"
#include "physician_record/FichasPlanserv.h"
#include "physician_record/RegrasEspecialidades.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_BuscaAtdAnteriorEndo.h"
#include "ui_PaginaEndocrino.h"

namespace {

// The columns an earlier attendance's row gives the current one.
const char* const paginaEndoCopiadas[] = {"OBSIDADE",   "INFARTOMIOCARDIO", "DIABETES",   "ACIDENTEVASCULAR", "HIPERTENSAO",
                                          "PSIQUIATRICA", "PESO",           "ALTURA",     "IMC",              "CIRC_ABDOM",
                                          "PA",         "CID",              "EXAMES_LAB", "EXAMES_COMPL",     "ACHA_ANORMAIL",
                                          "COND_TERAP", "CONT_PROGR",       "JUSTIFICATIVA", "ENC_NUTRI",     "OBSERVACAO"};

// "Busca Atendimento Anterior": the patient's other attendances that have an
// endocrinology row, newest first.
class TBuscaAtdAnteriorEndo : public QDialog {
public:
    // The grid's current row is also the query's current row, through m_fonte, and that is how the
    // user's choice is read later.
    TBuscaAtdAnteriorEndo(QWidget* parent, db::Database* banco, db::Transaction* transacao) : QDialog(parent), AtendAnteriorEndo(banco, transacao)
    {
        m_ui.setupUi(this);
        AtendAnteriorEndo.setSql(QStringList{
            QStringLiteral("SELECT C.CODIGOCPS, C.CODIGOPAC, C.A_DATAFAT FROM CPS1 C"),
            QStringLiteral("INNER JOIN REL_MED_ENDO E ON E.CODIGOCPS = C.CODIGOCPS"),
            QStringLiteral("WHERE C.CODIGOPAC = :CODIGOPAC AND C.CODIGOCPS <> :CODIGOCPS"), QStringLiteral("ORDER BY C.A_DATAFAT DESC, C.CODIGOCPS DESC")});
        m_fonte.setDataSet(&AtendAnteriorEndo);
        m_ui.DBGrid1->setDataSource(&m_fonte);
        m_ui.DBGrid1->setColumns({{QStringLiteral("CODIGOCPS"), QStringLiteral("Código CPS"), 110},
                                  {QStringLiteral("CODIGOPAC"), QStringLiteral("Código Paciente"), 110},
                                  {QStringLiteral("A_DATAFAT"), QStringLiteral("Data Atendimento"), 140}});
        connect(m_ui.BotaoConfirmar, &QPushButton::clicked, this, &QDialog::accept);
        connect(m_ui.BotaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
    }
    // The query and its source are members and are destroyed before the child widgets, which
    // QWidget's destructor deletes. The grid must let go of the source first, or it would keep a
    // pointer to a destroyed object.
    ~TBuscaAtdAnteriorEndo() override { m_ui.DBGrid1->setDataSource(nullptr); }
    double escolhe(double cps, int paciente, const QString& nome)
    {
        // Format 'f' with no decimals writes the code out in full: 1234567 gives "1234567", where
        // the default format would give "1.23457e+06".
        m_ui.LabelCPS->setText(QString::number(cps, 'f', 0));
        m_ui.LabelPaciente->setText(nome);
        AtendAnteriorEndo.close();
        AtendAnteriorEndo.setParam(QStringLiteral("CODIGOPAC"), paciente);
        AtendAnteriorEndo.setParam(QStringLiteral("CODIGOCPS"), cps);
        AtendAnteriorEndo.open();
        // Confirming an empty list counts as no choice and returns 0, just as cancelling does. The
        // code is read before the query closes, because the row is gone afterwards.
        const bool ok = exec() == QDialog::Accepted && !AtendAnteriorEndo.isEmpty();
        const double escolhido = ok ? AtendAnteriorEndo.fieldByName(QStringLiteral("CODIGOCPS"))->asFloat() : 0;
        AtendAnteriorEndo.close();
        return escolhido;
    }
    db::Query AtendAnteriorEndo;

private:
    Ui::TBuscaAtdAnteriorEndo m_ui;
    db::DataSource m_fonte;
};

}  // namespace

void LigaIndiceMassaCorporal(db::Query* registro)
{
    // One handler serves both fields. The validated field gives its new value through f and the
    // other is read from the row: when ALTURA is validated and PESO holds 70, p is 70 and a is the
    // height just entered.
    const auto calcula = [registro](db::Field& f) {
        const bool peso = f.fieldName() == QLatin1String("PESO");
        db::Field* outro = registro->fieldByName(peso ? QStringLiteral("ALTURA") : QStringLiteral("PESO"));
        // With one of the two missing there is nothing to calculate, and IMC is left as it is.
        if (f.isNull() || outro->isNull()) return;
        const double p = peso ? f.asFloat() : outro->asFloat();
        const double a = peso ? outro->asFloat() : f.asFloat();
        const std::optional<double> imc = especialidades::IndiceMassaCorporal(p, a);
        // The next line dereferences imc, so this relies on recusa leaving the handler and not
        // returning here.
        if (!imc) regra::recusa(ui::MsgKind::Warning, QStringLiteral("A altura deve ser maior que zero."));
        registro->fieldByName(QStringLiteral("IMC"))->setValue(*imc);
    };
    for (const char* c : {"PESO", "ALTURA", "IMC"}) registro->addField(QString::fromLatin1(c))->displayFormat = QStringLiteral("0.00");
    registro->addField(QStringLiteral("PESO"))->onValidate = calcula;
    registro->addField(QStringLiteral("ALTURA"))->onValidate = calcula;
    registro->addField(QStringLiteral("IMC"))->readOnly = true;
}

TPaginaEndocrino::TPaginaEndocrino(QWidget* parent)
    : TPaginaRegistro({QStringLiteral("REL_MED_ENDO"), QStringLiteral("GEN_REL_MED_ENDO"), QStringLiteral("CODUSERINS"), QString(),
                       QStringLiteral("CODUSERMOD"), QStringLiteral("DATAMOD"),
                       {QStringLiteral("OBSIDADE"), QStringLiteral("DIABETES"), QStringLiteral("HIPERTENSAO"), QStringLiteral("INFARTOMIOCARDIO"),
                        QStringLiteral("ACIDENTEVASCULAR"), QStringLiteral("CONT_PROGR"), QStringLiteral("ENC_NUTRI")}},
                      parent),
      m_ui(std::make_unique<Ui::TPaginaEndocrino>())
{
    m_ui->setupUi(this);
    LigaIndiceMassaCorporal(Registro);
    montaPagina(m_ui->BitBtnIncluir, m_ui->bbAlterarEndo, m_ui->bbSalvarEndo, m_ui->bbCancelarEndo);
    // The copy button follows "Salvar": only while the row is being written.
    const auto copia = [this] { m_ui->BitBtCopiarEndoAnterior->setEnabled(m_ui->bbSalvarEndo->isEnabled()); };
    // The handler reads the state of the save button, so it has to run after that button has been
    // updated. Qt calls slots in the order they were connected, which is why this stands after
    // montaPagina.
    connect(dsRegistro, &db::DataSource::stateChanged, this, copia);
    // No state change has been signalled yet, so the button's first state is set by hand.
    copia();
    connect(m_ui->BitBtCopiarEndoAnterior, &QPushButton::clicked, this, ui::guarded([this] { BitBtCopiarEndoAnteriorClick(); }));
    connect(m_ui->BitBtnImpEndo, &QPushButton::clicked, this, ui::guarded([this] { BitBtnImpEndoClick(); }));
}

// Defined here because the header just declares the Ui class, and unique_ptr needs the complete
// type to delete it.
TPaginaEndocrino::~TPaginaEndocrino() = default;

double TPaginaEndocrino::escolheAnteriorDialogo()
{
    // The LEFT JOIN keeps an attendance whose patient row is missing; its name is then blank. An
    // attendance that is not found gives 0, which the caller treats as no choice.
    db::Query a(Registro->database(), Registro->transaction());
    a.setSql(QStringList{QStringLiteral("SELECT C.CODIGOPAC, P.A_NOME FROM CPS1 C LEFT JOIN PACIENTE P ON P.CODIGOPAC = C.CODIGOPAC"),
                         QStringLiteral("WHERE C.CODIGOCPS = :CODIGOCPS")});
    a.setParam(QStringLiteral("CODIGOCPS"), atendimento());
    a.open();
    if (a.isEmpty()) return 0;
    // Created once and shown again for each copy.
    auto* dialogo = findChild<QDialog*>(QStringLiteral("TBuscaAtdAnteriorEndo"));
    if (!dialogo) dialogo = new TBuscaAtdAnteriorEndo(this, Registro->database(), Registro->transaction());
    // The dialog's class has no Q_OBJECT, so findChild can look for it just as a QDialog with that
    // object name; the cast restores its own type.
    return static_cast<TBuscaAtdAnteriorEndo*>(dialogo)->escolhe(atendimento(), a.field(0)->asInteger(), a.field(1)->asString().trimmed());
}

void TPaginaEndocrino::BitBtCopiarEndoAnteriorClick()
{
    // The earlier attendance's values are copied into this one's record.
    ExigeDireito(this, "ALTERAR");
    const double anterior = escolheAnterior ? escolheAnterior() : escolheAnteriorDialogo();
    if (anterior > 0) copiaAtendimento(anterior);
}

void TPaginaEndocrino::copiaAtendimento(double anterior)
{
    // The copy needs a current attendance. An open row already in edit is used as it stands;
    // otherwise the existing row goes into edit, or a new one is started when there is none.
    if (atendimento() <= 0) return;
    if (!Registro->active()) Registro->open();
    if (Registro->state() == db::State::Browse) {
        if (Registro->isEmpty()) Novo();
        else Registro->edit();
    }
    // Still browsing means that neither Novo() nor edit() began a change, so there is no row to
    // write into.
    if (Registro->state() == db::State::Browse) return;
    QStringList colunas;
    // The SELECT and the copy loop use the same array, so a column added there is both read and
    // written.
    for (const char* c : paginaEndoCopiadas) colunas << QString::fromLatin1(c);
    db::Query q(Registro->database(), Registro->transaction());
    q.setSql(QStringList{QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")), QStringLiteral("FROM REL_MED_ENDO"),
                         QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS")});
    q.setParam(QStringLiteral("CODIGOCPS"), anterior);
    q.open();
    // An earlier attendance without a row copies empty values.
    for (const char* c : paginaEndoCopiadas) {
        const QVariant v = q.isEmpty() ? QVariant() : q.fieldByName(QString::fromLatin1(c))->value();
        // Filling PESO and ALTURA can recalculate IMC, for a moment from the new weight and the
        // old height. The stored index is therefore put last and has the final word.
        if (QLatin1String(c) == QLatin1String("IMC")) continue;
        regra::poe(Registro, c, v);
    }
    regra::poe(Registro, "IMC", q.isEmpty() ? QVariant() : q.fieldByName(QStringLiteral("IMC"))->value());
    grava();
}

void TPaginaEndocrino::BitBtnImpEndoClick()
{
    // The sheets are built from the stored row, so pending input has to reach the table before
    // either is chosen.
    grava();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenuEndocrin"));
    connect(menu.addAction(QStringLiteral("Consulta Inicial")), &QAction::triggered, this, ui::guarded([this] { ConsultaInicial1Click(); }));
    connect(menu.addAction(QStringLiteral("Consulta SubSequentes")), &QAction::triggered, this, ui::guarded([this] { ConsultaSubSequentes1Click(); }));
    // The menu opens at the button's lower left corner. It can live on the stack because exec()
    // returns after the menu has closed.
    menu.exec(m_ui->BitBtnImpEndo->mapToGlobal(QPoint(0, m_ui->BitBtnImpEndo->height())));
}

void TPaginaEndocrino::ConsultaInicial1Click()
{
    imprime(true);
}

void TPaginaEndocrino::ConsultaSubSequentes1Click()
{
    imprime(false);
}

void TPaginaEndocrino::imprime(bool inicial)
{
    const double cps = atendimento();
    if (cps <= 0) return;
    // The print reads the stored row of the attendance, whatever the page shows.
    db::Query ConsRel_Med_Endo(Registro->database(), Registro->transaction());
    ConsRel_Med_Endo.setSql(QStringList{QStringLiteral("SELECT * FROM REL_MED_ENDO"), QString(), QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS")});
    ConsRel_Med_Endo.setParam(QStringLiteral("CODIGOCPS"), cps);
    ConsRel_Med_Endo.open();
    const fichasesp::Atendimento a = fichasesp::leAtendimento(cps);
    const QImage assinatura = receita::assinatura(a.responsavel);
    const report::Document doc =
        inicial ? fichasesp::FichaEndocInicial(&ConsRel_Med_Endo, a, assinatura) : fichasesp::RelPlAnexoIII(&ConsRel_Med_Endo, a, assinatura);
    // The document is complete at this point and both ways of showing it receive the same one, so
    // a replacement sees just what the preview would.
    if (mostraImpressao) mostraImpressao(doc);
    else receita::mostra(doc, false);
}
