/*
 * Edits, copies and prints the PRESCRICAOHEMOD rows of one CODIGOCPS in a single shared window.
 * Abre must run first: it sets the number that both the query and new rows use. The edit boxes,
 * the grid and the record buttons all work through one data source on one dataset, whose hooks
 * fill in the key, the dates and the user as rows are created and posted. Copying bypasses the
 * dataset with a direct statement in the same transaction, then reopens the list. Printing hands
 * the current row's keys to two sheet dialogs and sends their documents to the preview or the
 * printer.
 */
#include "clinical_documents/xHemo_Prescc.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "clinical_documents/FichaHemo.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DialogoProprio.h"
#include "ui_xHemo_Prescc.h"

namespace {

// A QPointer turns null by itself when the window is destroyed, so PrescricaoHemodialise builds a
// new one instead of returning a dangling pointer.
QPointer<TPRESCR_HEMOD> hemoJanela;

// The settings columns, in the order of the page and of the copy.
const char* const kHemoColunas[] = {"ACESSO_VASCULAR", "DIALISADOR",      "DURACAO_HD",      "TEMPERATURA",  "SODIO_INCIAL",
                                    "PERFIL_SODIO",    "PERFIL_SODIO100ML", "BANHO",         "HEPARINA",     "BOMBA_SANGUE",
                                    "BOMBA_BANHO",     "PRIME_DEVOLUCAO", "FLUSH",           "UE_TOTAL",     "UF_EFETIVA",
                                    "HEMO_TRANSFUSAO", "GLICEMIA_CAPILAR", "SINAIS_VITAIS",  "DESINFECCAO_MAQUINA",
                                    "CONDUTIVIDADE_OSMOSE", "PESO_PRE",   "OBSERVACAO",      "CONTEUDO",     "IMPRESSO"};

// Joins the settings columns into one SQL list, each with the prefix in front: an empty prefix
// gives "ACESSO_VASCULAR, DIALISADOR, ...". No comma is left at either end, so callers add their
// own.
QString hemoLista(const QString& prefixo)
{
    QStringList l;
    for (const char* c : kHemoColunas) l << prefixo + QLatin1String(c);
    return l.join(QStringLiteral(", "));
}

// The code of the logged user as a number; text that does not convert gives 0.
int hemoUsuario() { return regra::txAberto(DadosUsuarios()->Vendedor, "CODIGO").toInt(); }


}  // namespace

TPRESCR_HEMOD* PrescricaoHemodialise()
{
    if (!hemoJanela) hemoJanela = new TPRESCR_HEMOD;
    return hemoJanela;
}

TPRESCR_HEMOD::TPRESCR_HEMOD(QWidget* parent) : QWidget(parent, Qt::Window), m_ui(std::make_unique<Ui::TPRESCR_HEMOD>())
{
    m_ui->setupUi(this);
    TSGBD& s = *SGBD();
    PRESC_HEMOD = new db::DataSet(s.Fatura, s.TransFatura, this);
    PRESC_HEMOD->setObjectName(QStringLiteral("PRESC_HEMOD"));
    PRESC_HEMOD->setSql(QStringList{QStringLiteral("SELECT  *  FROM PRESCRICAOHEMOD"), QStringLiteral("WHERE CODIGOCPS=:CODIGOCPS"),
                                    QStringLiteral("ORDER BY INDICE DESC")});
    // The insert and update statements are both built from this list, so a column added to
    // kHemoColunas reaches them and the copy without further edits.
    QStringList todas{QStringLiteral("INDICE"), QStringLiteral("CODIGOCPS"), QStringLiteral("DATA")};
    for (const char* c : kHemoColunas) todas << QLatin1String(c);
    todas << QStringLiteral("USER1") << QStringLiteral("DATAUSER1") << QStringLiteral("USER2") << QStringLiteral("DATAUSER2");
    QStringList valores, sets;
    for (const QString& c : todas) {
        valores << QLatin1Char(':') + c;
        // INDICE stays out of the SET part, so an update never rewrites the key; another column,
        // such as BANHO, gives "BANHO = :BANHO".
        if (c != QLatin1String("INDICE")) sets << c + QStringLiteral(" = :") + c;
    }
    // New rows go with the placeholder key; the database gives the real one.
    PRESC_HEMOD->setInsertSql(QStringLiteral("INSERT INTO PRESCRICAOHEMOD (") + todas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                              valores.join(QStringLiteral(", ")) + QStringLiteral(") RETURNING INDICE"));
    PRESC_HEMOD->setModifySql(QStringLiteral("UPDATE PRESCRICAOHEMOD SET ") + sets.join(QStringLiteral(", ")) +
                              QStringLiteral(" WHERE INDICE = :OLD_INDICE"));
    PRESC_HEMOD->setDeleteSql(QStringLiteral("DELETE FROM PRESCRICAOHEMOD WHERE INDICE = :OLD_INDICE"));
    PRESC_HEMOD->setRefreshSql(QStringLiteral("SELECT * FROM PRESCRICAOHEMOD WHERE INDICE = :INDICE"));
    PRESC_HEMOD->keyFields = QStringLiteral("INDICE");
    PRESC_HEMOD->onNewRecord = [this](db::DataSet& ds) {
        ds.fieldByName(QStringLiteral("INDICE"))->setValue(999999);
        // NumeroCPS is read when the row is created, not when the hook is installed, so the row
        // belongs to the number last given to Abre.
        ds.fieldByName(QStringLiteral("CODIGOCPS"))->setValue(NumeroCPS.toInt());
        ds.fieldByName(QStringLiteral("DATA"))->setValue(QDateTime::currentDateTime());
    };
    PRESC_HEMOD->beforePost = [](db::DataSet& ds) {
        // An empty USER1 marks a row never posted before. The first post fills USER1 and
        // DATAUSER1; each later post leaves them alone and overwrites USER2 and DATAUSER2, which
        // therefore hold only the latest change.
        const bool novo = ds.fieldByName(QStringLiteral("USER1"))->isNull() || ds.fieldByName(QStringLiteral("USER1"))->asString().isEmpty();
        ds.fieldByName(novo ? QStringLiteral("USER1") : QStringLiteral("USER2"))->setValue(hemoUsuario());
        ds.fieldByName(novo ? QStringLiteral("DATAUSER1") : QStringLiteral("DATAUSER2"))->setValue(QDateTime::currentDateTime());
    };
    PRESC_HEMOD->afterPost = [](db::DataSet& ds) { receita::gravaEReabre(ds); };
    PRESC_HEMOD->afterDelete = [](db::DataSet& ds) { receita::gravaEReabre(ds); };

    m_fonte = new db::DataSource(PRESC_HEMOD, this);
    // The binding depends on the widget names in the form: the first two characters are dropped
    // and the rest is the column, so "w_INDICE" shows INDICE. Renaming an edit box there changes
    // the field it is bound to.
    for (auto* e : findChildren<ui::DBEdit*>()) {
        e->setDataSource(m_fonte);
        e->setDataField(e->objectName().mid(2));
    }
    m_ui->w_INDICE->setReadOnly(true);
    m_ui->w_OBSERVACAO->setDataSource(m_fonte);
    m_ui->w_OBSERVACAO->setPlainField(true);
    m_ui->w_OBSERVACAO->setDataField(QStringLiteral("OBSERVACAO"));
    m_ui->DBGrid1->setDataSource(m_fonte);
    QList<ui::GridColumn> colunas;
    for (const char* c : {"INDICE", "DATA", "SODIO_INCIAL", "BANHO", "HEPARINA", "BOMBA_SANGUE", "BOMBA_BANHO", "PRIME_DEVOLUCAO", "FLUSH",
                          "PERFIL_SODIO100ML", "PERFIL_SODIO", "HEMO_TRANSFUSAO", "GLICEMIA_CAPILAR", "OBSERVACAO", "DESINFECCAO_MAQUINA",
                          "CONDUTIVIDADE_OSMOSE", "PESO_PRE", "ACESSO_VASCULAR", "DIALISADOR", "TEMPERATURA", "IMPRESSO", "DURACAO_HD"})
        colunas.append({QLatin1String(c), QLatin1String(c), 90});
    m_ui->DBGrid1->setColumns(colunas);
    if (Dados()) {
        ui::paintTitle(m_ui->Panel1, Dados()->CorTitulo);
        m_ui->DBGrid1->setOddRowColor(Dados()->CorDBGrid);
        m_ui->DBGrid1->setTitleColor(Dados()->CorDBGridTit);
    }
    connect(m_ui->DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { m_ui->PageControl1->setCurrentWidget(m_ui->TabSheet1); });

    m_registro = new ui::RecordWindow(this, m_fonte);
    m_registro->setButtons(m_ui->Incluir, m_ui->Alterar, m_ui->Excluir, m_ui->Confirmar, m_ui->NaoConfirmar);
    m_registro->setStatusLabel(m_ui->LabelEstado);
    // The rights of the window come from the one access check.
    const bool podeUsar = ChecaAcessoPrograma(QStringLiteral("TPRESCR_HEMOD"), 0, 0, -1, QStringLiteral("F"));
    db::DataSet* acesso = DadosUsuarios()->Acesso;
    const bool comLinha = acesso && acesso->active() && !acesso->isEmpty();
    // Without permission for the window every right is false. With it, an access row must hold "S"
    // in the column asked for; when there is no open row, the window permission alone decides. For
    // example, ALTERAR = "N" blocks editing even though the window opens.
    const auto direito = [&](const char* coluna) { return podeUsar && (!comLinha || regra::tx(acesso, coluna) == QLatin1String("S")); };
    m_registro->setAllowed(direito("INCLUIR"), direito("ALTERAR"), direito("EXCLUIR"));

    const auto clique = [this](QPushButton* b, auto fn) { connect(b, &QPushButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); })); };
    clique(m_ui->Primeiro, &TPRESCR_HEMOD::PrimeiroClick);
    clique(m_ui->Anterior, &TPRESCR_HEMOD::AnteriorClick);
    clique(m_ui->Proximo, &TPRESCR_HEMOD::ProximoClick);
    clique(m_ui->Ultimo, &TPRESCR_HEMOD::UltimoClick);
    connect(m_ui->Copiar, &QPushButton::clicked, this, ui::guarded([this] { CopiarClick(); }));
    clique(m_ui->Imprimir, &TPRESCR_HEMOD::ImprimirClick);
    connect(m_fonte, &db::DataSource::stateChanged, this, [this] { estado(); });
    estado();
}

// The datasets go before the buttons: their last state change must not reach them.
TPRESCR_HEMOD::~TPRESCR_HEMOD()
{
    // The members, m_ui among them, are destroyed before the base class deletes the child objects.
    // A state change sent in between would run estado() on a form that is already gone.
    if (m_fonte) m_fonte->disconnect(this);
}

void TPRESCR_HEMOD::estado()
{
    // Moving, copying and printing are offered only while browsing, so none of them starts with an
    // unposted edit on screen.
    const bool navegando = PRESC_HEMOD->active() && PRESC_HEMOD->state() == db::State::Browse;
    for (QPushButton* b : {m_ui->Primeiro, m_ui->Anterior, m_ui->Proximo, m_ui->Ultimo, m_ui->Imprimir, m_ui->Copiar}) b->setEnabled(navegando);
}

void TPRESCR_HEMOD::Abre(int codigoCps)
{
    // Drops an unfinished edit of the previous number before its dataset is closed.
    if (PRESC_HEMOD->active() && PRESC_HEMOD->state() != db::State::Browse) PRESC_HEMOD->cancel();
    PRESC_HEMOD->close();
    PRESC_HEMOD->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    NumeroCPS = QString::number(codigoCps);
    PRESC_HEMOD->open();
    estado();
}

// The list is newest first: "Primeiro" is the oldest.
void TPRESCR_HEMOD::PrimeiroClick() { PRESC_HEMOD->last(); }
// With the rows 30, 20, 10 and the cursor on 20, this goes down the list to 10, and ProximoClick
// goes up to 30.
void TPRESCR_HEMOD::AnteriorClick() { PRESC_HEMOD->next(); }
void TPRESCR_HEMOD::ProximoClick() { PRESC_HEMOD->prior(); }
void TPRESCR_HEMOD::UltimoClick() { PRESC_HEMOD->first(); }

// Returns the key of the new row, or 0 when there is nothing to copy.
int TPRESCR_HEMOD::CopiarClick()
{
    if (!PRESC_HEMOD->active() || PRESC_HEMOD->isEmpty()) return 0;
    const int origem = regra::inteiro(PRESC_HEMOD, "INDICE");
    // One statement: the copy is made by the database from the stored row,
    // under a key of the generator.
    const int nova = static_cast<int>(SGBD()->Fatura->nextValue(QStringLiteral("GEN_PRESCRICAOHEMOD")));
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Both column lists come from hemoLista, so each value lands in its own column. DATA and
    // CODIGOCPS are taken from the source row, while USER1 becomes the current user; with USER1
    // filled, a later edit of the copy is stamped in USER2. The casts give the two parameters a
    // type, which a bare parameter in a select list lacks.
    q.setSql(QStringLiteral("INSERT INTO PRESCRICAOHEMOD (INDICE, DATA, CODIGOCPS, ") + hemoLista(QString()) +
             QStringLiteral(", USER1, DATAUSER1) SELECT CAST(:NOVA AS INTEGER), DATA, CODIGOCPS, ") + hemoLista(QString()) +
             QStringLiteral(", CAST(:USUARIO AS INTEGER), CURRENT_DATE FROM PRESCRICAOHEMOD WHERE INDICE = :INDICE"));
    q.setParam(QStringLiteral("NOVA"), nova);
    q.setParam(QStringLiteral("USUARIO"), hemoUsuario());
    q.setParam(QStringLiteral("INDICE"), origem);
    q.execSQL();
    SGBD()->TransFatura->commitRetaining();
    // The insert did not pass through the dataset, so the query must run again for the copy to
    // appear in the list.
    PRESC_HEMOD->close();
    PRESC_HEMOD->open();
    PRESC_HEMOD->locate(QStringLiteral("INDICE"), {origem});
    return nova;
}

void TPRESCR_HEMOD::ImprimirClick()
{
    if (!PRESC_HEMOD->active() || PRESC_HEMOD->isEmpty() || PRESC_HEMOD->state() != db::State::Browse) return;
    auto* ficha = ui::dialogoProprio<TFicha_Hemo>(this);
    auto* ficha2 = ui::dialogoProprio<TFicha_Hemo2>(this);
    // The keys must be set before Documento() is called on either sheet. Only the first sheet
    // receives the row's INDICE; the second gets just the CODIGOCPS.
    ficha->varcps = ficha2->varcps = regra::tx(PRESC_HEMOD, "CODIGOCPS");
    ficha->indice = regra::inteiro(PRESC_HEMOD, "INDICE");
    const bool direto = m_ui->CheckBox1->isChecked();
    report::Document doc = ficha->Documento();
    // The preview shows the sheet and the nursing-history page; the printer gets the sheet.
    if (!direto) doc.append(ficha2->Documento());
    // When this hook is set it receives the finished document and the direct flag, and neither the
    // printer nor the preview is used.
    if (mostraImpressao) {
        mostraImpressao(doc, direto);
    } else if (direto) {
        QString erro;
        if (!report::print(doc, report::PrintOptions{}, &erro)) ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
    } else {
        report::preview(doc, this);
    }
}
