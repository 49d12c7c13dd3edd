/*
 * Keeps the printed documents of the current attendance: they are listed, written or filled from a
 * template, signed by a professional and printed on one of two forms. CPSImpresso holds the
 * documents and feeds the grid, the title box and the editor through one data source;
 * ReceitaPadrao holds the templates and is open while the second tab shows. FormShow reloads the
 * documents at each showing. The buttons follow the dataset's state through estado, and printing
 * saves a pending document first because the forms are given its stored key.
 */
#include "clinical_documents/xImprimeAtendProf.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <optional>

#include "clinical_documents/BarraTexto.h"
#include "clinical_documents/ReceitaA4.h"
#include "clinical_documents/ReceitaA5.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TextRuler.h"
#include "ui_xImprimeAtendProf.h"

namespace {

// The state is tested only on an open dataset. Insert counts as editing, so a new document and a
// changed one are handled alike.
bool impProfEditando(const db::Query* ds) { return ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert); }

QString impProfAtendimento(const char* campo) { return regra::tx(DadosAtendimento()->CPS1, campo); }

}  // namespace

namespace impressosprof {

QString LinhaTipo(const QString& tipo)
{
    return tipo.isEmpty() || tipo == QLatin1String("TODOS") ? QString() : QStringLiteral("and ( tipo = :TIPO)");
}

}  // namespace impressosprof

TImprimeAtendProf::TImprimeAtendProf(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TImprimeAtendProf>())
{
    m_ui->setupUi(this);
    TSGBD& s = *SGBD();
    CPSImpresso = new db::DataSet(s.Fatura, s.TransFatura, this);
    CPSImpresso->setObjectName(QStringLiteral("CPSImpresso"));
    // TEXTO is selected under the name Descricao, which is why the insert and update statements
    // below bind :DESCRICAO to the TEXTO column. NomeMedico comes from the join and is not written
    // back.
    CPSImpresso->setSql(QStringList{
        QStringLiteral("SELECT CPSImpresso.CODIGOCPS, CPSImpresso.DATA, CPSImpresso.INDICE, CPSImpresso.TEXTO Descricao, CPSImpresso.TITULO, "
                       "CpsImpresso.A_MEDICOS, Medicos.A_NOME AS NomeMedico"),
        QStringLiteral("FROM CPSIMPRESSO CPSImpresso"), QStringLiteral("LEFT JOIN Medicos Medicos ON ( Medicos.A_MEDICOS = CPSImpresso.A_MEDICOS )"),
        QStringLiteral("WHERE CPSImpresso.codigocps = :codigocps"), QStringLiteral("ORDER BY CPSImpresso.DATA"), QStringLiteral("DESC")});
    CPSImpresso->setInsertSql(QStringLiteral("INSERT INTO CPSIMPRESSO (CODIGOCPS, DATA, INDICE, TEXTO, TITULO, A_MEDICOS) "
                                             "VALUES (:CODIGOCPS, :DATA, :INDICE, :DESCRICAO, :TITULO, :A_MEDICOS)"));
    // The row is found by the key it had when read; INDICE itself is not among the columns
    // changed.
    CPSImpresso->setModifySql(QStringLiteral("UPDATE CPSIMPRESSO SET CODIGOCPS = :CODIGOCPS, DATA = :DATA, TEXTO = :DESCRICAO, TITULO = :TITULO, "
                                             "A_MEDICOS = :A_MEDICOS WHERE INDICE = :OLD_INDICE"));
    CPSImpresso->setDeleteSql(QStringLiteral("DELETE FROM CPSIMPRESSO WHERE INDICE = :OLD_INDICE"));
    CPSImpresso->keyFields = QStringLiteral("INDICE");
    // The key is drawn when the record is posted, so a document that is still being written has no
    // final INDICE, and one that is cancelled uses up no number.
    CPSImpresso->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_CPSIMPRESSO"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    CPSImpresso->afterInsert = [](db::DataSet& ds) {
        // A new document is tied to the current attendance and takes its responsible physician as
        // the first signer, who can be changed in the grid.
        ds.fieldByName(QStringLiteral("CODIGOCPS"))->setValue(impProfAtendimento("CODIGOCPS").toInt());
        // The attendance's date, not today's.
        ds.fieldByName(QStringLiteral("DATA"))->setValue(regra::data(DadosAtendimento()->CPS1, "A_DATAFAT"));
        ds.fieldByName(QStringLiteral("A_MEDICOS"))->setValue(impProfAtendimento("MEDRESP").toInt());
    };
    CPSImpresso->afterPost = [](db::DataSet& ds) { receita::gravaEReabre(ds); };
    CPSImpresso->afterDelete = [](db::DataSet& ds) { receita::gravaEReabre(ds); };
    // The signing professional must be registered and active.
    CPSImpresso->addField(QStringLiteral("A_MEDICOS"))->onValidate = [this](db::Field& f) {
        const QString codigo = f.asString().trimmed();
        // A blank code passes without a lookup, so the signer can be cleared.
        if (codigo.isEmpty()) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT A_MEDICOS, A_NOME, ATIVO FROM MEDICOS"), QStringLiteral("WHERE A_MEDICOS = :CODIGO")});
        q.setParam(QStringLiteral("CODIGO"), codigo.toInt());
        q.open();
        if (q.isEmpty()) {
            ui::error(QStringLiteral("Profissional não Cadastrado"));
            // The user is told first; the exception then stops the new code from being accepted.
            throw db::Abort();
        }
        // Only the value "N" blocks the professional; an empty ATIVO counts as active.
        if (regra::tx(&q, "ATIVO") == QLatin1String("N")) {
            ui::warning(QStringLiteral("Profissional Nº ") + codigo + QStringLiteral(" encontra-se Inativo"));
            throw db::Abort();
        }
        // The name comes from the join and would otherwise stay that of the former professional
        // until the dataset is read again. It is set here so the grid shows the new one at once.
        if (db::Field* nome = CPSImpresso->findField(QStringLiteral("NOMEMEDICO"))) nome->setValue(regra::tx(&q, "A_NOME"));
    };

    ReceitaPadrao = new db::Query(s.Fatura, s.TransFatura, this);
    ReceitaPadrao->setObjectName(QStringLiteral("ReceitaPadrao"));
    ReceitaPadrao->setSql(QStringList{QStringLiteral("select * from RECEITA"), QStringLiteral("WHERE (( A_MEDICOS = :A_MEDICOS ) or ( A_MEDICOS = 0 ))"),
                                      QString(), QStringLiteral("ORDER BY TIPO, TITULO"), QStringLiteral("ASC")});

    m_fonte = new db::DataSource(CPSImpresso, this);
    m_ui->dbgCadReceita->setDataSource(m_fonte);
    m_ui->dbgCadReceita->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 110},
                                     {QStringLiteral("TITULO"), QStringLiteral("Título"), 260},
                                     {QStringLiteral("A_MEDICOS"), QStringLiteral("Código"), 70},
                                     {QStringLiteral("NOMEMEDICO"), QStringLiteral("Profissional"), 240}});
    m_ui->dbgCadReceita->setEditable(true);
    // The grid is editable just for the professional's code; date and title are set elsewhere, and
    // the name follows from the code.
    for (const char* c : {"DATA", "TITULO", "NOMEMEDICO"}) m_ui->dbgCadReceita->setFieldReadOnly(QLatin1String(c), true);
    ui::GridEditor lookup;
    lookup.lookup = true;
    m_ui->dbgCadReceita->setFieldEditor(QStringLiteral("A_MEDICOS"), lookup);
    // The lookup hands over the text it was opened with, which becomes the starting value of the
    // choice. It runs guarded because validation can throw.
    m_ui->dbgCadReceita->onLookup = [this](db::Field*, int, const QString& primeira) {
        ui::runGuarded([this, primeira] { EscolheProfissional(primeira); });
    };
    auto* fonteModelos = new db::DataSource(ReceitaPadrao, this);
    m_ui->DBGrid4->setDataSource(fonteModelos);
    m_ui->DBGrid4->setColumns({{QStringLiteral("TITULO"), QStringLiteral("Modelos de Impressos"), 200}, {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 80}});
    m_ui->DBGrid4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The title colour is applied only if the shared data module exists; the window works without
    // it.
    if (Dados())
        for (ui::DBGrid* g : {m_ui->dbgCadReceita, m_ui->DBGrid4}) g->setTitleColor(Dados()->CorDBGridTit);
    m_ui->w_Titulo->setDataSource(m_fonte);
    m_ui->w_Titulo->setDataField(QStringLiteral("TITULO"));
    m_ui->EditorCadReceita->setDataSource(m_fonte);
    m_ui->EditorCadReceita->setDataField(QStringLiteral("DESCRICAO"));
    m_barra = new TBarraTexto(m_ui->EditorCadReceita, QString(), m_ui->PanelBarra);
    m_ui->PanelBarra->layout()->addWidget(m_barra);
    m_ui->Ruler->setEditor(m_ui->EditorCadReceita);
    // The items go in before the signals are connected, because filling an empty combo box selects
    // its first item and would otherwise open the templates at once.
    m_ui->cbTipoReceita->addItems({QStringLiteral("TODOS"), QStringLiteral("RECEITA"), QStringLiteral("ATESTADO"), QStringLiteral("RELATORIO"),
                                   QStringLiteral("LAUDOS"), QStringLiteral("OUTROS")});

    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { PageControl1Change(); }); });
    connect(m_ui->cbTipoReceita, &QComboBox::currentIndexChanged, this, [this] { ui::runGuarded([this] { cbTipoReceitaChange(); }); });
    connect(m_ui->DBGrid4, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DBGrid4DblClick(); }));
    connect(m_ui->IncCadImp, &QPushButton::clicked, this, ui::guarded([this] { IncCadImpClick(); }));
    connect(m_ui->GravCadImp, &QPushButton::clicked, this, ui::guarded([this] { GravCadImpClick(); }));
    connect(m_ui->CanCadImp, &QPushButton::clicked, this, ui::guarded([this] { CanCadImpClick(); }));
    connect(m_ui->ImpCadImp, &QPushButton::clicked, this, ui::guarded([this] { ImpCadImpClick(); }));
    // Each state change of the dataset refreshes the buttons, whether it comes from a button, the
    // grid or typing in the editor.
    connect(m_fonte, &db::DataSource::stateChanged, this, [this] { estado(); });
    m_ui->PageControl1->setCurrentWidget(m_ui->TabSheet1);
    estado();
}

// The datasets go before the buttons: their last state change must not reach them.
TImprimeAtendProf::~TImprimeAtendProf()
{
    // The datasets are children of the window and are deleted by the base class destructor, after
    // m_ui has been released. A state change arriving then would make estado touch buttons that no
    // longer exist.
    if (m_fonte) m_fonte->disconnect(this);
}

// The load is tied to showing and not to construction, so a window that is kept and shown again
// picks up the attendance current at that moment.
void TImprimeAtendProf::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { FormShow(); });
}

// New is available while browsing, Save and Cancel while editing; the two groups are never enabled
// together.
void TImprimeAtendProf::estado()
{
    const bool navegando = !impProfEditando(CPSImpresso);
    m_ui->IncCadImp->setEnabled(navegando);
    m_ui->GravCadImp->setEnabled(!navegando);
    m_ui->CanCadImp->setEnabled(!navegando);
}

void TImprimeAtendProf::FormShow()
{
    // A change left pending from the last showing is dropped before the dataset is closed and
    // bound to the current attendance.
    if (impProfEditando(CPSImpresso)) CPSImpresso->cancel();
    CPSImpresso->close();
    CPSImpresso->setParam(QStringLiteral("codigocps"), impProfAtendimento("CODIGOCPS").toInt());
    CPSImpresso->open();
    estado();
}

// Entering the second tab reads the templates afresh with the chosen type; leaving it closes them.
void TImprimeAtendProf::PageControl1Change()
{
    if (m_ui->PageControl1->currentWidget() == m_ui->TabSheet2) {
        cbTipoReceitaChange();
    } else {
        ReceitaPadrao->close();
    }
}

void TImprimeAtendProf::cbTipoReceitaChange()
{
    const QString tipo = m_ui->cbTipoReceita->currentText();
    ReceitaPadrao->close();
    // The text must be changed while the query is closed and before the parameters are bound,
    // since the new line decides whether :TIPO is there.
    ReceitaPadrao->setSqlLine(2, impressosprof::LinhaTipo(tipo));
    ReceitaPadrao->setParam(QStringLiteral("A_MEDICOS"), impProfAtendimento("MEDRESP").toInt());
    if (!impressosprof::LinhaTipo(tipo).isEmpty()) ReceitaPadrao->setParam(QStringLiteral("TIPO"), tipo);
    ReceitaPadrao->open();
}

void TImprimeAtendProf::DBGrid4DblClick()
{
    if (!ReceitaPadrao->active() || ReceitaPadrao->isEmpty()) return;
    // If a document is already being written, the template replaces its title and text; otherwise
    // a new document is started, and the one selected in the list is left alone.
    if (!impProfEditando(CPSImpresso)) CPSImpresso->append();
    // The template's body as stored: its variables are left for the writer.
    regra::poe(CPSImpresso, "TITULO", regra::tx(ReceitaPadrao, "TITULO"));
    regra::poe(CPSImpresso, "DESCRICAO", ReceitaPadrao->fieldByName(QStringLiteral("DESCRICAO"))->value());
}

void TImprimeAtendProf::IncCadImpClick()
{
    CPSImpresso->append();
    // Changing the tab also runs PageControl1Change, so the templates are ready beside the new
    // document.
    m_ui->PageControl1->setCurrentWidget(m_ui->TabSheet2);
    m_ui->w_Titulo->setFocus();
}

void TImprimeAtendProf::GravCadImpClick()
{
    if (!impProfEditando(CPSImpresso)) return;
    // The editor's text is passed to the field before posting; otherwise the last typing could be
    // missing from the saved document.
    m_ui->EditorCadReceita->commit();
    CPSImpresso->post();
}

void TImprimeAtendProf::CanCadImpClick()
{
    if (impProfEditando(CPSImpresso)) CPSImpresso->cancel();
}

// Uses the installed chooser if there is one and asks for the code otherwise. Cancelling, or
// typing something that is not a number, gives 0 and changes nothing.
void TImprimeAtendProf::EscolheProfissional(const QString& inicial)
{
    // An empty list is refused unless a new document is being written, as there would be no record
    // to receive the code.
    if (!CPSImpresso->active() || (CPSImpresso->isEmpty() && !impProfEditando(CPSImpresso))) return;
    int codigo = 0;
    if (escolheMedico) {
        codigo = escolheMedico(inicial);
    } else {
        const std::optional<QString> typed = ui::inputBox(QStringLiteral("Profissional"), QStringLiteral("Código do profissional"), inicial);
        codigo = typed ? typed->trimmed().toInt() : 0;
    }
    if (codigo <= 0) return;
    // The document is put in edit state but not posted, so the user still has to save or cancel
    // the new signer.
    if (!impProfEditando(CPSImpresso)) CPSImpresso->edit();
    CPSImpresso->fieldByName(QStringLiteral("A_MEDICOS"))->setValue(codigo);
}

void TImprimeAtendProf::ImpCadImpClick()
{
    // The button is enabled again by the destructor, so this happens on each early return and also
    // when saving or printing throws.
    struct Volta {
        QPushButton* b;
        ~Volta() { b->setEnabled(true); }
    } volta{m_ui->ImpCadImp};
    m_ui->ImpCadImp->setEnabled(false);
    if (impProfEditando(CPSImpresso)) {
        m_ui->EditorCadReceita->commit();
        // A document without text is not saved. It then stays in edit state, and the test below
        // ends the print.
        if (!regra::tx(CPSImpresso, "DESCRICAO").trimmed().isEmpty()) CPSImpresso->post();
    }
    if (!CPSImpresso->active() || CPSImpresso->isEmpty() || impProfEditando(CPSImpresso)) return;
    // The key is read after the post, because a new document gets its INDICE at that point.
    const int indice = regra::inteiro(CPSImpresso, "INDICE");
    const bool direto = m_ui->CheckBox7->isChecked();
    const int mgsup = receita::opcaoRelatorioInteira(QStringLiteral("mgsupreceita"), 0);
    const int mgesq = receita::opcaoRelatorioInteira(QStringLiteral("mgesqreceita"), 0);
    const bool titulo = receita::opcaoRelatorio(QStringLiteral("imprimetituloreceita")) != QLatin1String("NAO");
    // The defaults differ: the signature moves to the bottom only on "SIM", whereas the patient's
    // name and the dated footer are printed unless the option says "NAO".
    const bool embaixo = receita::opcaoRelatorio(QStringLiteral("assinaturaembaixo")).toUpper() == QLatin1String("SIM");
    const bool paciente = receita::opcaoRelatorio(QStringLiteral("nomepacientereceita")).toUpper() != QLatin1String("NAO");
    const bool rodape = receita::opcaoRelatorio(QStringLiteral("rodapedatareceita")).toUpper() != QLatin1String("NAO");
    const QDateTime dia = regra::data(DadosAtendimento()->CPS1, "A_DATAFAT");
    const QString lugarData = receita::campo(DadosEmpresa()->Empresas, "CIDADE") + QStringLiteral(", ") +
                              (dia.isValid() ? dia.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    if (m_ui->CheckBoxA4->isChecked()) {
        TReceitaA4& f = ReceitaA4();
        f.w_Logico = false;
        f.cabecalho = titulo;
        // The margin option is added to a fixed height: mgsup 10 gives 104. With the title
        // switched off the header takes no height, and the option has no effect.
        f.alturaCabecalho = titulo ? mgsup + 94 : 0;
        // The left margin starts from 25, so an mgesq of 5 gives 30 and a missing option leaves
        // 25.
        f.margemEsquerda = 25 + mgesq;
        f.margemSuperior = 10 + receita::opcaoRelatorioInteira(QStringLiteral("mgtopreceita"), 0);
        f.indice = indice;
        f.rodapeEmbaixo = embaixo;
        f.caixaPaciente = paciente;
        f.alturaRodape = rodape ? 147 : 0;
        f.w_Data = f.w_data2 = lugarData;
        f.w_dataVisivel = true;
        receita::mostra(f.Documento(), direto);
    } else {
        // The same choices go to the other form through its opcoes, with its own base height:
        // mgsup 10 gives a header of 173. Both branches need changing together when an option is
        // added.
        TReceita2& f = Receita2();
        f.opcoes.w_Logico = direto;
        f.opcoes.alturaCabecalho = titulo ? mgsup + 163 : 0;
        f.opcoes.margemEsquerda = 25 + mgesq;
        f.indice = indice;
        f.opcoes.rodapeEmbaixo = embaixo;
        f.opcoes.linhaPaciente = paciente;
        f.opcoes.alturaRodape = rodape ? 147 : 0;
        f.opcoes.QRLabel5 = lugarData;
        receita::mostra(f.Documento(), direto);
    }
}
