/*
 * Collects a reference date and hour, insurers, wards and options, and prints lists of in-patients
 * or meal labels from them. The window title is the mode: one caption gives the in-patient lists,
 * any other gives the nutrition list, and the label controls show only under the nutrition
 * caption. filtro() turns the common choices into a listasint::Filtro for every output;
 * BitBtn1Click() then picks the list, while bbEtiquetaClick() and bbEtiqueta2Click() make labels.
 * The title has to be set before the window is shown, because FormActivate() arranges the controls
 * by it.
 */
#include "inpatient/FiltroInterDep.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "clinical_documents/ReceitaComum.h"
#include "data/ArquivosValores.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "inpatient/ImpEtiquetaNut.h"
#include "inpatient/FaixaConvenios.h"
#include "inpatient/RelEtiqueS4M.h"
#include "patients/Etiquetas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_FiltroInterDep.h"

namespace {

// These captions are compared whole with windowTitle() to find the mode, so changing their wording
// here must go together with whatever sets the title.
const QString fidCaptionLista = QStringLiteral("Seleção de Internamentos");
const QString fidCaptionNutricao = QStringLiteral("Mapa de Nutrição");

// Starting value of saida: printing reports a failure as a warning, and the preview holds the
// caller until it is closed.
void fidSaidaPadrao(const report::Document& doc, bool imprimir)
{
    if (imprimir) {
        QString erro;
        if (!report::print(doc, report::PrintOptions{}, &erro)) ui::warning(QStringLiteral("Não foi possível imprimir: ") + erro);
        return;
    }
    report::PreviewDialog previa(doc);
    previa.exec();
}

}  // namespace

// Fills the insurer and ward lists before the click handlers run by hand, as those act on the
// filled controls, and connects the signals at the end so that the setup does not trigger them.
TFiltroInterDep::TFiltroInterDep(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFiltroInterDep>())
{
    m_ui->setupUi(this);
    w_data1 = m_ui->w_data1;
    w_Hora1 = m_ui->w_Hora1;
    ComboBox1 = m_ui->ComboBox1;
    w_TodosConvenios = m_ui->w_TodosConvenios;
    edConvenio1 = m_ui->edConvenio1;
    edConvenio2 = m_ui->edConvenio2;
    w_Convenio1 = m_ui->w_Convenio1;
    w_Convenio2 = m_ui->w_Convenio2;
    cbGrupoConvenio = m_ui->cbGrupoConvenio;
    Qtde = m_ui->Qtde;
    Diagnostico = m_ui->Diagnostico;
    CheckBox1 = m_ui->CheckBox1;
    CheckBox2 = m_ui->CheckBox2;
    CheckBox3 = m_ui->CheckBox3;
    CheckBox5 = m_ui->CheckBox5;
    CheckBox6 = m_ui->CheckBox6;
    TodasAlas = m_ui->TodasAlas;
    cbGrupoALA = m_ui->cbGrupoALA;
    clbTipo1 = m_ui->clbTipo1;
    w_permanencia1 = m_ui->w_permanencia1;
    w_permanencia2 = m_ui->w_permanencia2;
    ListagemResumidaSUS = m_ui->ListagemResumidaSUS;
    bbEtiqueta = m_ui->bbEtiqueta;
    cbEtiquetaLaser = m_ui->cbEtiquetaLaser;
    cbImpZebraS4M = m_ui->cbImpZebraS4M;
    bbEtiqueta2 = m_ui->bbEtiqueta2;
    // Wards run downwards and wrap into further columns, so a long list makes use of the width.
    clbTipo1->setFlow(QListView::TopToBottom);
    clbTipo1->setWrapping(true);
    saida = fidSaidaPadrao;

    // FormCreate
    xleitoemergencia = LeParametro(QStringLiteral("leitoemergencia"));
    w_data1->setDate(QDate::currentDate());
    carregaConvenios();
    carregaAlas();
    // The option is offered only to a company whose TIPOEMPRESA is "3"; listaEscolhida() puts it
    // before the other lists when ticked.
    ListagemResumidaSUS->setVisible(receita::campo(DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr, "TIPOEMPRESA") ==
                                    QLatin1String("3"));
    // No meal is preselected, because picking one is itself the command that produces the labels.
    bbEtiqueta->setCurrentIndex(-1);
    w_TodosConveniosClick();
    TodasAlasClick();

    connect(m_ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(0); }));
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(1); }));
    connect(m_ui->BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(w_TodosConvenios, &QCheckBox::clicked, this, [this] { w_TodosConveniosClick(); });
    edConvenio1->installEventFilter(this);
    edConvenio2->installEventFilter(this);
    connect(edConvenio1, &QLineEdit::editingFinished, this, [this] { edConvenioExit(1); });
    connect(edConvenio2, &QLineEdit::editingFinished, this, [this] { edConvenioExit(2); });
    connect(w_Convenio1, &QComboBox::activated, this, [this] { edConvenio1->setText(w_Convenio1->currentData().toString()); });
    connect(w_Convenio2, &QComboBox::activated, this, [this] { edConvenio2->setText(w_Convenio2->currentData().toString()); });
    connect(TodasAlas, &QCheckBox::clicked, this, [this] { TodasAlasClick(); });
    connect(Qtde, &QCheckBox::clicked, this, [this] { QtdeClick(); });
    // One handler serves the three boxes and acts only while ListagemResumidaSUS is ticked. It is
    // tied to clicked, so the setChecked() calls inside it do not set off the other handlers.
    for (QCheckBox* c : {ListagemResumidaSUS, CheckBox5, CheckBox3})
        connect(c, &QCheckBox::clicked, this, [this] { ListagemResumidaSUSClick(); });
    connect(CheckBox6, &QCheckBox::clicked, this, [this] { CheckBox6Click(); });
    connect(clbTipo1, &QListWidget::itemDoubleClicked, this, [this] { clbTipo1DblClick(); });
    connect(bbEtiqueta2, &QPushButton::clicked, this, ui::guarded([this] { bbEtiqueta2Click(); }));
    // activated is emitted even when the user picks the entry already selected, so the same meal
    // can be labelled again.
    connect(bbEtiqueta, &QComboBox::activated, this, ui::guarded([this] { bbEtiquetaClick(bbEtiqueta->currentIndex()); }));
}

// Placed here because deleting the Ui object needs its complete type, which the header does not
// have to know.
TFiltroInterDep::~TFiltroInterDep() = default;

void TFiltroInterDep::carregaConvenios()
{
    faixaconvenio::carrega(w_Convenio1, w_Convenio2);
}

// Wards with ATIVO empty count as active; those with any value other than 'S' are left out. Every
// ward starts ticked.
void TFiltroInterDep::carregaAlas()
{
    TSGBD* s = SGBD();
    db::Query q(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
    q.setSql(QStringLiteral("SELECT A_ALA, A_NOME FROM ALAS WHERE ATIVO='S' OR (ATIVO IS NULL) ORDER BY A_ALA"));
    q.open();
    clbTipo1->clear();
    m_alas.clear();
    for (; !q.eof(); q.next()) {
        auto* item = new QListWidgetItem(receita::campo(&q, "A_NOME"), clbTipo1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        // Grows together with clbTipo1, one code per row: filtro() finds the code of a ticked row
        // by its position, so the widget must not be sorted on its own.
        m_alas << receita::campoInteiro(&q, "A_ALA");
    }
}

// True only for the exact nutrition caption. It steers the label controls; BitBtn1Click() tests
// for the other caption instead.
bool TFiltroInterDep::modoNutricao() const { return windowTitle() == fidCaptionNutricao; }

void TFiltroInterDep::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TFiltroInterDep::FormActivate()
{
    // The hour is renewed at each show, so a window that is kept and reopened does not carry the
    // hour of its last use.
    w_Hora1->setText(QTime::currentTime().toString(QStringLiteral("hh:mm")));
    const bool nutricao = modoNutricao();
    bbEtiqueta->setVisible(nutricao);
    CheckBox3->setVisible(!nutricao);
    // Needs both the nutrition caption and the parameter; the same holds for bbEtiqueta2 below.
    cbEtiquetaLaser->setVisible(nutricao && LeParametro(QStringLiteral("etiquetamodelo5")) == QLatin1String("S"));
    cbImpZebraS4M->setVisible(nutricao);
    const bool lista = windowTitle() == fidCaptionLista;
    cbGrupoALA->setVisible(lista);
    CheckBox6->setVisible(lista);
    bbEtiqueta2->setVisible(nutricao && LeParametro(QStringLiteral("EtiquetaMapaNutri")) == QLatin1String("S"));
}

void TFiltroInterDep::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control, as in the other filter windows.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Watches the two insurer code edits; a handled F1 returns true and goes no further.
bool TFiltroInterDep::eventFilter(QObject* alvo, QEvent* e)
{
    // F1 in an insurer code opens the insurer lookup.
    if (faixaconvenio::teclaF1(alvo, e, edConvenio1, w_Convenio1, edConvenio2, w_Convenio2)) return true;
    return QDialog::eventFilter(alvo, e);
}

void TFiltroInterDep::w_TodosConveniosClick()
{
    const bool todos = w_TodosConvenios->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(w_Convenio1), static_cast<QWidget*>(w_Convenio2),
                       static_cast<QWidget*>(edConvenio1), static_cast<QWidget*>(edConvenio2)})
        w->setEnabled(!todos);
    if (todos) faixaconvenio::todos(w_Convenio1, w_Convenio2, edConvenio1, edConvenio2);
}

void TFiltroInterDep::edConvenioExit(int qual)
{
    faixaconvenio::codigoDigitado(qual == 1 ? edConvenio1 : edConvenio2, qual == 1 ? w_Convenio1 : w_Convenio2);
}

void TFiltroInterDep::TodasAlasClick() { clbTipo1->setEnabled(!TodasAlas->isChecked()); }

// The list of quantities takes none of the per-patient options, so they disappear while it is
// ticked.
void TFiltroInterDep::QtdeClick()
{
    const bool q = Qtde->isChecked();
    m_ui->GrupoPermanencia->setEnabled(!q);
    m_ui->GrupoPermanencia->setVisible(!q);
    for (QWidget* w : {static_cast<QWidget*>(Diagnostico), static_cast<QWidget*>(CheckBox6),
                       static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(CheckBox1), static_cast<QWidget*>(w_Hora1)})
        w->setVisible(!q);
    // The loop above has just shown CheckBox6 again, but that option belongs to the in-patient
    // list caption alone, the same rule as in FormActivate().
    if (!q && windowTitle() != fidCaptionLista) CheckBox6->setVisible(false);
    // Cleared in both directions, so CheckBox1 starts unticked after any change of Qtde.
    CheckBox1->setChecked(false);
}

// The summary excludes these four options. The rule acts only on ticking; unticking does not bring
// the former choices back.
void TFiltroInterDep::ListagemResumidaSUSClick()
{
    if (!ListagemResumidaSUS->isChecked()) return;
    for (QCheckBox* c : {Diagnostico, CheckBox1, CheckBox2, Qtde}) c->setChecked(false);
}

// Also one-way: ticking CheckBox6 drops the other two, unticking restores nothing.
void TFiltroInterDep::CheckBox6Click()
{
    if (!CheckBox6->isChecked()) return;
    CheckBox1->setChecked(false);
    Diagnostico->setChecked(false);
}

// Inverts all the wards, not just the one under the mouse: with wards 1 and 3 of four ticked, the
// result is 2 and 4. From the starting state, with all ticked, it clears the list.
void TFiltroInterDep::clbTipo1DblClick()
{
    for (int i = 0; i < clbTipo1->count(); ++i) {
        QListWidgetItem* it = clbTipo1->item(i);
        it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// Shared by the lists and the labels, so a change here reaches every output of the window.
listasint::Filtro TFiltroInterDep::filtro() const
{
    listasint::Filtro f;
    f.referencia = w_data1->date();
    const QTime hora = QTime::fromString(w_Hora1->text().trimmed(), QStringLiteral("hh:mm"));
    // An hour that cannot be read becomes the end of the day. The lists refuse such an hour
    // beforehand, so this fallback serves the label paths, which call filtro() directly.
    f.hora = hora.isValid() ? hora : QTime(23, 59, 59);
    // 0 stands for no insurer selected at that end of the range.
    f.convenio1 = w_Convenio1->currentIndex() >= 0 ? w_Convenio1->currentData().toInt() : 0;
    f.convenio2 = w_Convenio2->currentIndex() >= 0 ? w_Convenio2->currentData().toInt() : 0;
    f.permanencia1 = w_permanencia1->text();
    f.permanencia2 = w_permanencia2->text();
    // With all wards chosen f.alas keeps its default. Otherwise the ticked codes are assigned,
    // even when none is ticked and the list is empty.
    if (!TodasAlas->isChecked()) {
        QList<int> alas;
        for (int i = 0; i < clbTipo1->count() && i < m_alas.size(); ++i)
            if (clbTipo1->item(i)->checkState() == Qt::Checked) alas << m_alas.at(i);
        f.alas = alas;
    }
    f.porNomeAla = ComboBox1->currentIndex() == 1;
    f.agruparConvenio = cbGrupoConvenio->isChecked();
    f.leitoEmergencia = xleitoemergencia == QLatin1String("S");
    return f;
}

// The order is the priority: the summary wins over the quantities when both are ticked, and 0 is
// the ordinary in-patient list.
int TFiltroInterDep::listaEscolhida() const
{
    if (ListagemResumidaSUS->isChecked()) return 2;
    if (Qtde->isChecked()) return 1;
    return 0;
}

// 0 is both kinds, 2 is emergency, and 1 covers everything else, including no radio marked. Only
// the list of quantities uses it.
int TFiltroInterDep::tipoLeito() const
{
    if (m_ui->TipoAmbos->isChecked()) return 0;
    if (m_ui->TipoEmergencia->isChecked()) return 2;
    return 1;
}

void TFiltroInterDep::BitBtn1Click(int tag)
{
    QPushButton* botao = tag == 1 ? m_ui->BitBtn2 : m_ui->BitBtn1;
    botao->setEnabled(false);
    // The destructor enables the button again on each return below and on an exception, so no exit
    // path has to remember it.
    struct Reabilita {
        QPushButton* b;
        ~Reabilita() { b->setEnabled(true); }
    } reabilita{botao};
    // The mask takes any two digits: a time that does not exist prints nothing.
    if (!QTime::fromString(w_Hora1->text().trimmed(), QStringLiteral("hh:mm")).isValid()) {
        ui::warning(QStringLiteral("Hora de referência inválida."));
        return;
    }
    const listasint::Filtro f = filtro();
    report::Document doc;
    bool imprimir = tag == 1;
    // Any title other than the list caption lands here. The legend tells the reader which wards
    // were asked for: "Todas", or the names of the ticked ones joined by commas.
    if (windowTitle() != fidCaptionLista) {
        QString legenda = TodasAlas->isChecked() ? QStringLiteral("Todas") : QString();
        if (!TodasAlas->isChecked()) {
            QStringList nomes;
            for (int i = 0; i < clbTipo1->count(); ++i)
                if (clbTipo1->item(i)->checkState() == Qt::Checked) nomes << clbTipo1->item(i)->text();
            legenda = nomes.join(QStringLiteral(", "));
        }
        doc = listasint::TListaPacNut::Documento(f, legenda);
    } else {
        switch (listaEscolhida()) {
        case 2:
            // The first flag is true only when the configuration file is loaded and holds "1"; a
            // missing file or key counts as "0".
            doc = listasint::TListaPacDepIntSUS::Documento(
                f, Arquivos::IniConfig && Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("mapaocupconvenio"),
                                                                          QStringLiteral("0")) == QLatin1String("1"),
                LeParametro(QStringLiteral("ResumoNoMapaPortaria")) == QLatin1String("S"));
            // The map always opens in its preview.
            imprimir = false;
            break;
        case 1:
            doc = listasint::TListaPacIntQtde::Documento(f, tipoLeito(), CheckBox5->isChecked(),
                                             LeParametro(QStringLiteral("ExibirLeitoReservado")) == QLatin1String("S"),
                                             LeParametro(QStringLiteral("OcultaCriancaRelPacIntQtde")) == QLatin1String("S"));
            break;
        default:
        {
            // These options matter to the ordinary list alone, so they are read here and not in
            // filtro().
            listasint::OpcoesLista o;
            o.diagnostico = Diagnostico->isChecked();
            o.linhas = CheckBox1->isChecked();
            o.transfLeitos = CheckBox2->isChecked();
            o.soVencidas = CheckBox6->isChecked();
            o.agruparAla = cbGrupoALA->isChecked();
            o.tratamentosEnviados = CheckBox3->isChecked();
            doc = listasint::TListaPacInt::Documento(f, o);
        }
        }
    }
    // Without pages nothing is shown or printed.
    if (doc.pages.empty()) return;
    if (saida) saida(doc, imprimir);
    // Comes after saida, so with the modal preview it runs once the user has closed it.
    if (TSGBD* s = SGBD(); s && s->TransFatura) s->TransFatura->commitRetaining();
}

// Three ways to make the labels, tested in this order: the laser sheet, the label printer window
// and plain text lines. With both boxes ticked the laser sheet wins.
void TFiltroInterDep::bbEtiquetaClick(int indice)
{
    if (indice < 0) return;
    const QString refeicao = bbEtiqueta->itemText(indice);
    listasint::Filtro f = filtro();
    if (cbEtiquetaLaser->isChecked()) {
        // The laser sheet labels who lies in the beds now, on the wards
        // checked in the list (its marks count even while "Todos" is on).
        f.referencia = f.hoje;
        f.hora = QTime(23, 59, 59);
        QList<int> alas;
        for (int i = 0; i < clbTipo1->count() && i < m_alas.size(); ++i)
            if (clbTipo1->item(i)->checkState() == Qt::Checked) alas << m_alas.at(i);
        // Replaces what filtro() decided about the wards, so the marks count in this path whatever
        // TodasAlas says.
        f.alas = alas;
        const report::Document doc = listasint::TEtiqueta4::Documento(listasint::etiquetasNutricao(f, refeicao), refeicao);
        if (doc.pages.empty()) {
            ui::information(QStringLiteral("Nenhum paciente para etiquetar."));
            return;
        }
        // false sends the sheet to the preview, from which the user can go on.
        if (saida) saida(doc, false);
        return;
    }
    if (cbImpZebraS4M->isChecked()) {
        // Created at the first use and then kept; the dialog is its parent and deletes it.
        if (!m_s4m) m_s4m = new TRelEtiqueS4M(this);
        // The printer is asked for on every run, and giving up here ends the run before any label
        // is made.
        if (!m_s4m->EscolheImpressora(this)) return;
        const bool soTerapia = ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja Imprimir só a Terapia Nutricional?"),
                                               ui::Buttons::YesNo) == ui::Answer::Yes;
        for (const listasint::EtiquetaRefeicao& e : listasint::etiquetasNutricao(f, refeicao)) {
            // The answer splits the labels in two: Yes prints only those marked terapia, No only
            // those without the mark. Getting both takes two runs.
            if (e.terapia != soTerapia) continue;
            m_s4m->CPS = QString::number(e.cps);
            m_s4m->NASC = e.nasc;
            m_s4m->paciente = e.apelido;
            m_s4m->leito = e.ala + QStringLiteral(" - ") + e.leito;
            // The complement is cut to 40 characters: one of 45 loses its last five.
            m_s4m->dieta = e.descricao + QStringLiteral(" - ") + e.complemento.left(40);
            // A carriage return starts a second line with the meal and its text; labels without
            // that text keep the single line.
            if (!e.refeicao.isEmpty()) m_s4m->dieta += QChar(13) + refeicao + QLatin1Char(' ') + e.refeicao;
            // The first failure stops the rest instead of repeating the error for each patient;
            // labels already sent stay printed.
            if (!m_s4m->Imprime()) break;
        }
        return;
    }
    const QStringList linhas = listasint::etiquetasRefeicao(f, refeicao);
    QByteArray bytes;
    // The text goes out as bytes, one per character and CR LF after each line. Characters outside
    // Latin-1 do not survive the conversion.
    for (const QString& l : linhas) bytes += l.toLatin1() + "\r\n";
    // When set, this takes the finished bytes in place of the port, and nothing is sent to a
    // printer from here.
    if (saidaEtiquetas) {
        saidaEtiquetas(bytes);
        return;
    }
    // The port comes from the user's settings; LPT1 is used when the file is not loaded or the key
    // is missing.
    const QString porta = Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("impressao"),
                                                                                 QStringLiteral("portprint"), QStringLiteral("LPT1"))
                                               : QStringLiteral("LPT1");
    // The lambda builds a 210 x 297 page version of the same text when etiquetas::envia asks for
    // it. It holds bytes by reference, so it must not be kept beyond this call.
    etiquetas::envia(porta, bytes, [&bytes] {
        return etiquetas::documentoTexto(QStringLiteral("Etiquetas de Refeição"), bytes, 210, 297);
    });
}

// One sheet window is created and reused; each click fills it anew from the current filter.
void TFiltroInterDep::bbEtiqueta2Click()
{
    bbEtiqueta2->setEnabled(false);
    struct Reabilita {
        QPushButton* b;
        ~Reabilita() { b->setEnabled(true); }
    } reabilita{bbEtiqueta2};
    if (!m_folha) m_folha = new TImpEtiquetaNut(this);
    // Filled before it is shown, so the window does not open with the rows of an earlier click.
    m_folha->Preenche(listasint::linhasFolhaEtiquetas(filtro()));
    m_folha->show();
}
