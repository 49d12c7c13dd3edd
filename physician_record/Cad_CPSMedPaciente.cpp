// The sub-page "Paciente" of the record's attendance page and the fields of
// the attendance's header: the patient's photo, the attendance code, the
// CID with its description as a hint and the time of illness.
#include <QtCore/QEvent>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/InfoANS.h"
#include "physician_record/PaginaAlergias.h"
#include "physician_record/PaginaPaciente.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPSMed.h"

namespace {

// Mouse presses and double clicks of the header fields, handed to the window.
class CadCpsMedPacienteCliques : public QObject {
public:
    // The filter is a child of its owner and is deleted with it, so whatever the stored callback
    // captures has to live at least as long as that owner.
    CadCpsMedPacienteCliques(QObject* dono, std::function<void(QObject*, QEvent::Type)> trata)
        : QObject(dono), m_trata(std::move(trata)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Qt sends a plain press before the double click, so one double click reaches the callback
        // twice, first as a press and then as a double click. The callback has to tell them apart
        // by type.
        if (e->type() == QEvent::MouseButtonDblClick || e->type() == QEvent::MouseButtonPress) m_trata(o, e->type());
        // Returning false passes the event on, so the field still takes the focus and places its
        // cursor.
        return false;
    }

private:
    std::function<void(QObject*, QEvent::Type)> m_trata;
};

// The picture shown for a patient without images: a grey silhouette.
QImage cadCpsMedPacienteFotoPadrao()
{
    // The size equals the fixed size of Foto1, so the silhouette is shown without stretching.
    QImage img(105, 132, QImage::Format_RGB32);
    img.fill(QColor(0xEE, 0xEE, 0xEE));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xB0, 0xB0, 0xB0));
    p.drawEllipse(QRect(30, 18, 45, 50));
    // This ellipse runs from y 74 to 164 while the image ends at 132. The lower part is cut off
    // and what remains looks like shoulders.
    p.drawEllipse(QRect(12, 74, 81, 90));
    return img;
}

// Adds a label and its edit to the layout, in that order, and names the label after the edit, for
// example "LabelDBEdit1". The edit knows its column but has no data source yet; ligaPaciente
// attaches that once the three fields exist.
ui::DBEdit* cadCpsMedPacienteCampo(QWidget* pai, QBoxLayout* layout, const QString& rotulo, const char* nome, const char* campo, int largura)
{
    auto* l = new QLabel(rotulo, pai);
    l->setObjectName(QStringLiteral("Label") + QLatin1String(nome));
    layout->addWidget(l);
    auto* e = new ui::DBEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setDataField(QLatin1String(campo));
    e->setMaximumWidth(largura);
    layout->addWidget(e);
    l->setBuddy(e);
    return e;
}

}  // namespace

// Builds the header, then prepares the patient's query, then adds the sub-page that shows it. Each
// call adds widgets, calculated fields and connections, so a second call on the same window would
// double them.
void TCad_CPSMed::ligaPaciente()
{
    // The header: the photo over the attendance's code, CID and time of
    // illness; the side panel of the page takes it at its top.
    auto* cabecalho = new QWidget(m_ui->TabSheet12);
    cabecalho->setObjectName(QStringLiteral("PanelCabecalhoPaciente"));
    auto* coluna = new QVBoxLayout(cabecalho);
    coluna->setContentsMargins(0, 0, 0, 0);
    Foto1 = new QLabel(cabecalho);
    Foto1->setObjectName(QStringLiteral("Foto1"));
    Foto1->setFixedSize(105, 132);
    // The picture is stretched to the fixed box whatever its own proportions are.
    Foto1->setScaledContents(true);
    Foto1->setFrameShape(QFrame::Box);
    coluna->addWidget(Foto1, 0, Qt::AlignHCenter);
    // Kept in a member because CarregaFotoPaciente falls back to it, and filled before
    // recordChanged is connected below.
    fotoPadrao = cadCpsMedPacienteFotoPadrao();
    auto* linhaCampos = new QVBoxLayout;
    DBEdit1 = cadCpsMedPacienteCampo(cabecalho, linhaCampos, QStringLiteral("Atendimento:"), "DBEdit1", "CODIGOCPS", 150);
    DBEdit1->setReadOnly(true);
    DBEdit1->setToolTip(QStringLiteral("Atendimento"));
    w_CID10 = cadCpsMedPacienteCampo(cabecalho, linhaCampos, QStringLiteral("CID:"), "w_CID10", "A_CID", 150);
    w_CID10->setWhatsThis(QStringLiteral("Parametro envolvido: ExigeCIDAtendimentoProf"));
    w_TempoDoenca = cadCpsMedPacienteCampo(cabecalho, linhaCampos, QStringLiteral("Tempo de Doença:"), "w_TempoDoenca", "TEMPODOENCA", 150);
    w_TempoDoenca->setToolTip(QStringLiteral("Duplo clique para editar"));
    coluna->addLayout(linhaCampos);
    m_ui->layoutAtendimento->insertWidget(0, cabecalho);
    for (ui::DBEdit* e : {DBEdit1, w_CID10, w_TempoDoenca}) e->setDataSource(DataSource);

    // One filter serves both fields, and the pair of sender and event type picks the action. The
    // guard keeps an exception from travelling through Qt's event dispatch, which does not support
    // it.
    auto* cliques = new CadCpsMedPacienteCliques(this, [this](QObject* o, QEvent::Type tipo) {
        ui::runGuarded([&] {
            if (o == w_CID10 && tipo == QEvent::MouseButtonPress) {
                w_CID10MouseDown();
                w_CID10->selectAll();
            } else if (o == w_TempoDoenca && tipo == QEvent::MouseButtonDblClick) {
                w_TempoDoencaDblClick();
            }
        });
    });
    w_CID10->installEventFilter(cliques);
    // Leaving the CID asks for the ANS items where the installation wants them.
    connect(w_CID10, &QLineEdit::editingFinished, this, ui::guarded([this] { TInfoANS::AoSairDoCid(this); }));
    w_TempoDoenca->installEventFilter(cliques);
    // Both calls run on each record change and skip their reload when the patient is still the
    // same, so moving between attendances of one patient stays cheap.
    connect(DataSource, &db::DataSource::recordChanged, this, [this] {
        ui::runGuarded([this] {
            DBEdit1Change();
            CarregaFotoPaciente(Foto1);
        });
    });

    // The patient's record: refused as a new row, ages and marital status calculated.
    RegistroPaciente->sql()[0] = QStringLiteral("SELECT CODIGOPAC, A_NOME, APELIDO, NASC, SEXO, CIVIL, OBSERVACAOMED FROM PACIENTE");
    RegistroPaciente->addCalculatedField(QStringLiteral("IDADE"), db::FieldType::Integer);
    RegistroPaciente->addCalculatedField(QStringLiteral("ESTCIVIL"), db::FieldType::String, 4);
    // Fills one of two age fields, chosen by xidadecompleta. With "S" the age goes to
    // IDADECOMPLETA as text, empty for an invalid birth date; otherwise it goes to IDADE as a
    // number, which is left unset when the date is invalid.
    RegistroPaciente->onCalcFields = [this](db::Query& q) {
        const QDate nasc = regra::data(&q, "NASC").date();
        if (xidadecompleta == QLatin1String("S"))
            regra::poe(&q, "IDADECOMPLETA", nasc.isValid() ? core::IdadeExtenso(nasc, QDate::currentDate()) : QString());
        else if (nasc.isValid())
            regra::poe(&q, "IDADE", core::CalculaIdade(nasc, QDate::currentDate()));
        regra::poe(&q, "ESTCIVIL", EstadoCivilAbreviado(regra::tx(&q, "CIVIL")));
    };
    // The new row is cancelled before the abort, so the dataset is not left in insert state when
    // the operation stops.
    RegistroPaciente->afterInsert = [](db::DataSet& ds) {
        ui::error(QStringLiteral("Selecione primeiro um atendimento"));
        ds.cancel();
        db::abort();
    };
    xRegistroPaciente = new db::DataSource(RegistroPaciente, this);
    connect(xRegistroPaciente, &db::DataSource::stateChanged, this, [this] { xRegistroPacienteStateChange(); });

    // The sub-page, where the patient's allergies sit on the tab "Dados".
    tsPaciente = new TPaginaPaciente(m_ui->PageControl1);
    tsPaciente->setObjectName(QStringLiteral("tsPaciente"));
    tsAlergias = tsPaciente->Alergias;
    // Evaluated at each call, so the page follows the attendance standing at that moment. Zero
    // means that there is no patient, because the dataset is closed or empty.
    tsPaciente->paciente = [] {
        db::DataSet* c = DadosAtendimento()->CPS1;
        return c->active() && !c->isEmpty() ? regra::inteiro(c, "CODIGOPAC") : 0;
    };
    // Before the page changes its tab, pending changes in CPSAMEV are stored. The editors are
    // written to the dataset first, since a post without that would miss text still held in them.
    tsPaciente->antesTrocarAba = [this] {
        if (xDuzedized == QLatin1String("S") && CPSAMEV->active() && CPSAMEV->state() != db::State::Browse) {
            gravaEditores(xCPSAMEV);
            CPSAMEV->post();
        }
    };
    // The field is chosen by the parameter idadecompleta, while onCalcFields decides by
    // xidadecompleta. The two have to agree, or the page shows the age field that is not being
    // filled. A widget named w_IDADE has to exist on the page.
    tsPaciente->findChild<QWidget*>(QStringLiteral("w_IDADE"))
        ->setProperty("campo", LeParametro(QStringLiteral("idadecompleta")) == QLatin1String("S") ? QStringLiteral("IDADECOMPLETA") : QStringLiteral("IDADE"));
    tsPaciente->ligaRegistro(xRegistroPaciente);
    m_ui->PageControl1->addTab(tsPaciente, QStringLiteral("Paciente"));
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (m_ui->PageControl1->currentWidget() == tsPaciente) ui::runGuarded([this] { tsPaciente->PageControl7Change(); });
    });
}

// Shows the photo of the current attendance's patient in the given label. Without an attendance or
// a patient code it returns early and leaves the label untouched.
void TCad_CPSMed::CarregaFotoPaciente(QLabel* foto)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!foto || !c->active() || c->isEmpty() || regra::nulo(c, "CODIGOPAC")) return;
    const QString codigo = regra::tx(c, "CODIGOPAC");
    // Stands before the comparison of the key, so it also runs when the photo does not have to be
    // reloaded.
    Dados()->FixaPaciente(codigo);
    // The same text is the value searched in IMAGENS.TIPO and the mark of the photo being shown:
    // patient 123 gives "paciente123".
    const QString chave = QStringLiteral("paciente") + codigo;
    // Another attendance of the same patient keeps the photo shown.
    if (chave == m_chaveFoto) return;
    // Remembered before the search, so a patient without images is not searched again at each
    // record change.
    m_chaveFoto = chave;
    TSGBD* s = SGBD();
    if (!s || !s->Imagens || s->Imagens->databaseName().isEmpty()) {
        foto->setPixmap(QPixmap::fromImage(fotoPadrao));
        return;
    }
    db::Query q(s->Imagens, s->TransImagens);
    q.setSql(QStringLiteral("SELECT NOME, IMAGEM FROM IMAGENS WHERE TIPO = :TIPO ORDER BY NUMERO"));
    q.setParam(QStringLiteral("TIPO"), chave);
    q.open();
    if (q.isEmpty()) {
        foto->setPixmap(QPixmap::fromImage(fotoPadrao));
        return;
    }
    // Three outcomes follow from the query: no images at all show the silhouette, images without a
    // filled "FOTO" leave the label blank, and a filled one is decoded below.
    if (!q.locate(QStringLiteral("NOME"), {QStringLiteral("FOTO")}) || regra::nulo(&q, "IMAGEM")) {
        foto->clear();
        return;
    }
    QImage img;
    // A picture that cannot be read leaves the photo as it was.
    if (img.loadFromData(q.fieldByName(QStringLiteral("IMAGEM"))->asBytes(), "JPEG")) foto->setPixmap(QPixmap::fromImage(img));
}

void TCad_CPSMed::w_CID10MouseDown()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    const QString cid = regra::tx(c, "A_CID");
    if (cid.trimmed().isEmpty()) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = :CID10"));
    q.setParam(QStringLiteral("CID10"), cid);
    q.open();
    // A code that is not in the table clears the hint, so the description of an earlier code does
    // not remain.
    w_CID10->setToolTip(q.isEmpty() ? QString() : QStringLiteral("CID: ") + q.field(0)->asString());
}

// Prepares the attendance for typing the time of illness. Disabled controls are released in a loop
// until none is left disabled, since one release may not undo several nested calls.
void TCad_CPSMed::w_TempoDoencaDblClick()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    while (c->controlsDisabled()) c->enableControls();
    // Only a browsing dataset is put into edit; a change already under way goes on undisturbed.
    if (c->active() && !c->isEmpty() && c->state() == db::State::Browse) c->edit();
}

void TCad_CPSMed::DBEdit1Change()
{
    if (xDuzedized != QLatin1String("S") || !CPSAMEV->active()) return;
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    const int paciente = regra::inteiro(c, "CODIGOPAC");
    // The data is reopened only for another patient. Going from one attendance of patient 50 to
    // another of patient 50 keeps CPSAMEV as it is.
    if (paciente != m_amevPaciente) abreCPSAMEV(paciente, false);
}

// Editing the patient's record blocks BitBtn2, enables Confirmar and takes the attendance into
// edit as well. When the edit ends only BitBtn2 is given back; Confirmar is not touched here.
void TCad_CPSMed::xRegistroPacienteStateChange()
{
    const bool editando = RegistroPaciente->active() && RegistroPaciente->state() == db::State::Edit;
    // The button is looked up by name and may be absent.
    if (auto* imprime = controle<QPushButton>("BitBtn2")) imprime->setEnabled(!editando);
    if (!editando) return;
    m_ui->Confirmar->setEnabled(true);
    db::DataSet* c = DadosAtendimento()->CPS1;
    try {
        if (c->active() && !c->isEmpty() && c->state() == db::State::Browse) c->edit();
    } catch (...) {
        // The attendance may be locked or closed: the patient's record is saved all the same.
        os::logSwallowed("TCad_CPSMed::xRegistroPacienteStateChange");
    }
}
