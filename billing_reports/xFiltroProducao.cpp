/*
 * Collects the filter of the medical fee report and runs it to the screen, the printer or an
 * e-mail. BitBtn1Click first pins the professional range to the user and trims the start date,
 * then chooses between the service list of one patient and the fee report. For the latter, opcoes
 * copies the controls into a plain struct, montaFiltro turns it into filter text, and
 * executaRelatorio binds that text to the report's query and rewrites its WHERE line. FormActivate
 * puts the controls back into a consistent state on showing, on window activation and after a
 * completed run.
 */
#include "billing_reports/xFiltroProducao.h"

#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QScopeGuard>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <stdexcept>

#include "billing_reports/FiltroProducao.h"
#include "billing_reports/xRelHonorarioGeral.h"
#include "billing_reports/xRelHonorarioGeral1.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Email.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "lookups/ConsultaConvenio.h"
#include "patients/ConsultaListaPac.h"
#include "patients/ListaPacServicosFin.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_xFiltroProducao.h"

namespace producao {
// One list for the whole program, created on first use. filtroconsulta empties and refills it, and
// executaRelatorio copies it into the report heading, so it describes the latest filter built.
QStringList& DescricaoFiltro()
{
    static QStringList lista;
    return lista;
}
}  // namespace producao

namespace {

// The insurer classes of the class list, after "Todos", "Particular" and
// "Só Convênios": the two-digit code is CONVENIO.FROMCONVENIO.
const char* const kFiltroProdClasses[] = {
    "00 - SEM DEFINIÇÃO",   "01 - AMB 90",        "02 - AMB 92",          "03 - AMB 96",          "04 - AMB 99",
    "05 - CBHPM",           "06 - AUTOGESTÃO",    "07 - COOPERATIVA",     "08 - SEGURADORA",      "09 - TISS",
    "10 - SUS",             "11 - MEDICINA DE GRUPO", "12 - FILANTROPIA", "13 - PARTICULAR",      "14 - CONVÊNIO EMPRESA",
    "15 - PLANO PRÓPRIO",   "16 - ODONTOLÓGICO",  "17 - MILITAR",         "18 - ESTADUAL",        "19 - MUNICIPAL",
    "20 - INTERCÂMBIO",     "21 - ADMINISTRADORA", "22 - CARTÃO DESCONTO", "23 - ACIDENTE DE TRABALHO", "24 - DPVAT",
    "25 - INTERNACIONAL",   "26 - PACOTE",        "27 - CORTESIA",        "28 - OUTROS",
};

// Fills a lookup list with (name, key) rows of a statement the program writes.
void filtroProdLista(QComboBox* c, const QString& sql, bool comCodigo)
{
    // The statement must select the key first and the name second. The key becomes the item's
    // data, which chave() reads back; the caption is the name alone or, with comCodigo, in the
    // form "NAME (12)". Clearing first also drops the current selection.
    c->clear();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (q.open(); !q.eof(); q.next()) {
        const QString nome = q.field(1)->asString();
        c->addItem(comCodigo ? nome + QStringLiteral(" (") + q.field(0)->asString() + QStringLiteral(")") : nome, q.field(0)->asInteger());
    }
}

// A key that is not in the list leaves the current selection as it was.
void filtroProdChave(QComboBox* c, int chave)
{
    const int i = c->findData(chave);
    if (i >= 0) c->setCurrentIndex(i);
}

// The integer of a code edit; a text that is not a whole number is refused
// with the platform's conversion message.
int filtroProdInteiro(const QLineEdit* e)
{
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    if (!ok) throw std::runtime_error(QStringLiteral("'%1' não é um valor inteiro válido").arg(e->text()).toStdString());
    return v;
}

// Returns 0 when there is no user dataset, or when it is closed or empty; restringeProfissional
// treats 0 as "no professional linked" and refuses the report.
int filtroProdMedicoUsuario()
{
    db::DataSet* v = DadosUsuarios() ? DadosUsuarios()->Vendedor : nullptr;
    if (!v || !v->active() || v->isEmpty()) return 0;
    return v->fieldByName(QStringLiteral("MEDICO"))->asInteger();
}

}  // namespace

TFiltroProducao::TFiltroProducao(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::FiltroProducao>())
{
    m_ui->setupUi(this);
    Ui::FiltroProducao& u = *m_ui;
    x_med1 = u.x_med1, x_Med2 = u.x_Med2, edConvenio1 = u.edConvenio1, edConvenio2 = u.edConvenio2;
    Procedimento1 = u.Procedimento1, Procedimento2 = u.Procedimento2, w_Hora1 = u.w_Hora1, w_Hora2 = u.w_Hora2;
    edpac = u.edpac, w_CodigoPac1 = u.w_CodigoPac1;
    w_Medico1 = u.w_Medico1, w_Medico2 = u.w_Medico2, w_Convenio1 = u.w_Convenio1, w_Convenio2 = u.w_Convenio2, w_Tipo = u.w_Tipo;
    w_Intervalo = u.w_Intervalo, w_Ordem = u.w_Ordem, dblkUsuario = u.dblkUsuario, w_Depto1 = u.w_Depto1;
    w_UndNegocio = u.w_UndNegocio, w_TipoConvenio = u.w_TipoConvenio, w_Empresa = u.w_Empresa;
    w_TodosMedicos = u.w_TodosMedicos, cbOcultar = u.cbOcultar, w_TodosConvenios = u.w_TodosConvenios, Todos = u.Todos;
    GuiaApto = u.GuiaApto, GuiaEnf = u.GuiaEnf, GuiaUTI = u.GuiaUTI, GuiaCC = u.GuiaCC, cbPorHora = u.cbPorHora;
    cbusuario = u.cbusuario, cbDepto = u.cbDepto, x_UndNegocio = u.x_UndNegocio, cbLancamento = u.cbLancamento;
    cbDataFatura = u.cbDataFatura, cbDataRecebimento = u.cbDataRecebimento, RecebimentoItem = u.RecebimentoItem;
    cbCpsVazia = u.cbCpsVazia, w_PulaPagina = u.w_PulaPagina, CheckBox5 = u.CheckBox5, w_chkConvenio = u.w_chkConvenio;
    CheckBox8 = u.CheckBox8, w_TodasEmpresas1 = u.w_TodasEmpresas1, w_todospac = u.w_todospac;
    clbTipo = u.clbTipo, CheckListBox1 = u.CheckListBox1, w_Data1 = u.w_Data1, w_Data2 = u.w_Data2;
    w_Medicos = u.w_Medicos, GroupBox1 = u.GroupBox1, GroupBox3 = u.GroupBox3, GroupBox6 = u.GroupBox6, gbGuia = u.gbGuia;
    BitBtn1 = u.BitBtn1, BitBtn2 = u.BitBtn2, BotaoEmail = u.BotaoEmail, BitBtn3 = u.BitBtn3, Memo1 = u.Memo1;
    w_Horizontal = u.w_Horizontal, w_Vertical = u.w_Vertical, w_SubMenu = u.w_SubMenu;
    // These labels are hidden but still carry data: FormActivate converts their texts to the
    // numbers passed to the access check.
    for (QLabel* l : {w_Horizontal, w_Vertical, w_SubMenu}) l->hide();
    u.GrupoProfissional->hide();
    u.w_Enviadas->hide();
    u.w_Enviada->addItem(QStringLiteral("Todas"));
    // The tag tells the three buttons apart in their shared handler: 0 previews, 1 prints, 2 sends
    // by e-mail.
    BitBtn1->setProperty("Tag", 0);
    BitBtn2->setProperty("Tag", 1);
    BotaoEmail->setProperty("Tag", 2);
    // A focused button with autoDefault on takes Enter as a click. With it off, Enter goes on to
    // keyPressEvent, which moves the focus instead of starting a report.
    BitBtn1->setDefault(false);
    BitBtn1->setAutoDefault(false);
    for (QPushButton* b : {BitBtn2, BotaoEmail, BitBtn3}) b->setAutoDefault(false);

    w_Tipo->addItems({QStringLiteral("Todos"), QStringLiteral("A-Aparelhos Especiais"), QStringLiteral("B-Consultas"),
                      QStringLiteral("C-Procedimentos Especiais"), QStringLiteral("D-Diarias"), QStringLiteral("E-Exame Laboratório"),
                      QStringLiteral("G-Gasoterapia"), QStringLiteral("H-Honorário Médico"), QStringLiteral("M-Mamografia"),
                      QStringLiteral("N-Nebulização"), QStringLiteral("O-Hemoterapia"), QStringLiteral("P-Exames Especiais"),
                      QStringLiteral("Q-Tomografia/Resonância"), QStringLiteral("R-Raio-X"), QStringLiteral("S-Fisioterapia"),
                      QStringLiteral("T-Taxas"), QStringLiteral("U-Ultrasom"), QStringLiteral("V-Avaliações Assistenciais"),
                      QStringLiteral("X-Pacote")});
    w_Intervalo->addItems({QStringLiteral("Hoje"), QStringLiteral("Ontem"), QStringLiteral("Ultimos 7 dias"), QStringLiteral("Mês atual"),
                           QStringLiteral("Ultimo Mês"), QStringLiteral("Ultimos 30 dias")});
    // The order matters to executaRelatorio, which tests for index 5, "Somente Data", to pick the
    // other report class.
    w_Ordem->addItems({QStringLiteral("Data"), QStringLiteral("Procedimento"), QStringLiteral("CPS"), QStringLiteral("Convênio"),
                       QStringLiteral("Paciente"), QStringLiteral("Somente Data"), QStringLiteral("Data, Paciente")});
    w_Ordem->setCurrentIndex(-1);
    // Three fixed entries come before the insurer classes, so a class sits at its code plus 3: "05
    // - CBHPM" is index 8. opcoes passes both index and text to montaFiltro, so a new fixed entry
    // here would shift every index after it.
    w_TipoConvenio->addItems({QStringLiteral("Todos"), QStringLiteral("Particular"), QStringLiteral("Só Convênios")});
    for (const char* c : kFiltroProdClasses) w_TipoConvenio->addItem(QString::fromUtf8(c));
    // Row k-1 stands for fee group k; condicoesGrupo rebuilds the digit from the row number, so
    // the rows must stay in this order without gaps.
    for (int k = 1; k <= 6; ++k) {
        auto* it = new QListWidgetItem(QString::number(k), CheckListBox1);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
    }
    CheckListBox1->setFlow(QListView::LeftToRight);
    CheckListBox1->setWrapping(true);
    Procedimento1->setText(QStringLiteral("0000000000"));
    Procedimento2->setText(QStringLiteral("9999999999"));
    w_Hora1->setText(QStringLiteral("00:00"));
    w_Hora2->setText(QStringLiteral("23:59"));
    for (QDateEdit* d : {w_Data1, w_Data2}) d->setDateRange(QDate(2001, 1, 1), QDate(2050, 12, 31));
    // These start disabled and are enabled by the check boxes wired below. The professional range
    // is not among them; restringeProfissional is what limits it.
    for (QWidget* w : {static_cast<QWidget*>(edConvenio1), static_cast<QWidget*>(edConvenio2), static_cast<QWidget*>(w_Convenio1),
                       static_cast<QWidget*>(w_Convenio2), static_cast<QWidget*>(Procedimento1), static_cast<QWidget*>(Procedimento2),
                       static_cast<QWidget*>(w_Tipo), static_cast<QWidget*>(dblkUsuario), static_cast<QWidget*>(w_Depto1),
                       static_cast<QWidget*>(w_Empresa), static_cast<QWidget*>(edpac), static_cast<QWidget*>(w_CodigoPac1)})
        w->setEnabled(false);
    // Enter moves on; F1 and letters open the lookups.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // clicked is emitted for user clicks and not for setChecked, so code that sets a box must also
    // set the controls depending on it, as showEvent does for dblkUsuario.
    const auto liga = [this](QAbstractButton* b, std::function<void()> f) {
        connect(b, &QAbstractButton::clicked, this, ui::guarded(std::move(f)));
    };
    for (QPushButton* b : {BitBtn1, BitBtn2, BotaoEmail}) liga(b, [this, b] { BitBtn1Click(b->property("Tag").toInt()); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    liga(w_TodosConvenios, [this] {
        const bool livre = !w_TodosConvenios->isChecked();
        for (QWidget* w : {static_cast<QWidget*>(edConvenio1), static_cast<QWidget*>(edConvenio2),
                           static_cast<QWidget*>(w_Convenio1), static_cast<QWidget*>(w_Convenio2)})
            w->setEnabled(livre);
    });
    liga(Todos, [this] {
        const bool livre = !Todos->isChecked();
        for (QWidget* w : {static_cast<QWidget*>(Procedimento1), static_cast<QWidget*>(Procedimento2), static_cast<QWidget*>(w_Tipo)})
            w->setEnabled(livre);
    });
    for (QCheckBox* c : {cbLancamento, cbDataFatura, cbDataRecebimento, RecebimentoItem}) liga(c, [this, c] { EscolheData(c); });
    // The user list is read from the database on the first click and kept afterwards. With nothing
    // chosen, or a key of 0, the logged-in user is proposed.
    liga(cbusuario, [this] {
        dblkUsuario->setEnabled(cbusuario->isChecked());
        if (dblkUsuario->count() == 0)
            filtroProdLista(dblkUsuario, QStringLiteral("SELECT CODIGO, A_NOME FROM USUARIOS ORDER BY A_NOME"), true);
        if (dblkUsuario->currentIndex() < 0 || chave(dblkUsuario) == 0)
            filtroProdChave(dblkUsuario, Sessao().UsuarioEmUso.toInt());
    });
    liga(cbDepto, [this] {
        w_Depto1->setEnabled(cbDepto->isChecked());
        if (w_Depto1->count() == 0) filtroProdLista(w_Depto1, QStringLiteral("SELECT DEPTO, NOME FROM DEPTO ORDER BY NOME"), false);
    });
    liga(x_UndNegocio, [this] {
        w_UndNegocio->setEnabled(x_UndNegocio->isChecked());
        if (w_UndNegocio->count() == 0)
            filtroProdLista(w_UndNegocio,
                            QStringLiteral("SELECT CODIGO, NOME FROM UNIDADENEGOCIO WHERE ATIVO = 'S' OR ATIVO IS NULL ORDER BY NOME"), false);
    });
    // Rebuilding the type list checks all of its rows again, so types unchecked earlier come back
    // into the filter.
    liga(w_chkConvenio, [this] {
        preencheTipos();
        FormActivate();
    });
    liga(w_TodasEmpresas1, [this] { w_Empresa->setEnabled(!w_TodasEmpresas1->isChecked()); });
    liga(w_todospac, [this] {
        edpac->setEnabled(!w_todospac->isChecked());
        w_CodigoPac1->setEnabled(!w_todospac->isChecked());
    });
    connect(w_Intervalo, &QComboBox::activated, this, ui::guarded([this] {
                const int i = w_Intervalo->currentIndex();
                w_Data1->setDate(core::DataInicialPeriodo(i));
                w_Data2->setDate(core::DataFinalPeriodo(i));
            }));
    connect(w_Data1, &QDateEdit::editingFinished, this, ui::guarded([this] { w_Data1Exit(); }));
    // For insurers the list is what the report reads; the edit only moves the list's selection.
    // Text that is not a whole number raises the conversion error, while an empty edit is ignored.
    for (const auto& par : {std::pair{edConvenio1, w_Convenio1}, std::pair{edConvenio2, w_Convenio2}}) {
        QLineEdit* ed = par.first;
        QComboBox* lista = par.second;
        connect(ed, &QLineEdit::editingFinished, this, ui::guarded([ed, lista] {
                    if (!ed->text().trimmed().isEmpty()) filtroProdChave(lista, filtroProdInteiro(ed));
                }));
        connect(lista, &QComboBox::activated, this, [ed, lista] { ed->setText(lista->currentData().toString()); });
    }
    // For professionals it is the other way round: the report reads the edits, so choosing from a
    // list writes the code into its edit. FormActivate later moves the lists to match the edits.
    for (const auto& par : {std::pair{x_med1, w_Medico1}, std::pair{x_Med2, w_Medico2}}) {
        QLineEdit* ed = par.first;
        QComboBox* lista = par.second;
        connect(lista, &QComboBox::activated, this, [ed, lista] { ed->setText(lista->currentData().toString()); });
    }
    // Shows the name for a typed patient code. An unknown code blanks the name but keeps the code
    // in the edit.
    connect(edpac, &QLineEdit::editingFinished, this, ui::guarded([this] {
                if (edpac->text().trimmed().isEmpty()) return;
                const int codigo = filtroProdInteiro(edpac);
                db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
                q.setSql(QStringLiteral("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = :C"));
                q.setParam(QStringLiteral("C"), codigo);
                q.open();
                w_CodigoPac1->setText(q.eof() ? QString() : q.field(0)->asString());
            }));
    // Runs last because it fills the lists through the member pointers assigned above.
    FormCreate();
}

TFiltroProducao::~TFiltroProducao() = default;

// No selection reads as 0, the same as an item whose key is 0; callers that must tell them apart
// test currentIndex() first, as opcoes does.
int TFiltroProducao::chave(const QComboBox* c) const { return c->currentIndex() < 0 ? 0 : c->currentData().toInt(); }

void TFiltroProducao::FormCreate()
{
    const QDate hoje = QDate::currentDate();
    w_Data1->setDate(hoje);
    w_Data2->setDate(hoje);
    // The rows are sorted by key, not by name, because the range set below takes the first and the
    // last row as its lowest and highest code.
    filtroProdLista(w_Convenio1, QStringLiteral("SELECT CONVENIO, A_NOME FROM CONVENIO ORDER BY CONVENIO"), true);
    filtroProdLista(w_Convenio2, QStringLiteral("SELECT CONVENIO, A_NOME FROM CONVENIO ORDER BY CONVENIO"), true);
    filtroProdLista(w_Medico1, QStringLiteral("SELECT A_MEDICOS, A_NOME FROM MEDICOS ORDER BY A_MEDICOS"), true);
    filtroProdLista(w_Medico2, QStringLiteral("SELECT A_MEDICOS, A_NOME FROM MEDICOS ORDER BY A_MEDICOS"), true);
    // Preselects the whole range: with insurers 1, 4 and 9 the edits show 1 and 9. An empty table
    // leaves the edits blank.
    if (w_Convenio1->count()) {
        w_Convenio1->setCurrentIndex(0);
        edConvenio1->setText(w_Convenio1->currentData().toString());
        w_Convenio2->setCurrentIndex(w_Convenio2->count() - 1);
        edConvenio2->setText(w_Convenio2->currentData().toString());
    }
    if (w_Medico1->count()) {
        w_Medico1->setCurrentIndex(0);
        x_med1->setText(w_Medico1->currentData().toString());
        w_Medico2->setCurrentIndex(w_Medico2->count() - 1);
        x_Med2->setText(w_Medico2->currentData().toString());
    }
    // This visibility is also logic: BitBtn1Click takes the path of a single patient only while
    // GroupBox3 is visible, so without the parameter the fee report is the one that runs.
    GroupBox3->setVisible(LeParametro(QStringLiteral("prodporpac")) == QLatin1String("S"));
    // The parameter can only turn the box on; any other value leaves it as the form defines it.
    if (LeParametro(QStringLiteral("OcultarColunaRetencao")) == QLatin1String("S")) cbOcultar->setChecked(true);
    filtroProdLista(w_Empresa, QStringLiteral("SELECT CODIGO, RAZAOSOCIAL FROM EMPRESAS ORDER BY CODIGO"), false);
    GroupBox6->setVisible(w_Empresa->count() > 1);
    if (w_Empresa->count()) w_Empresa->setCurrentIndex(0);
    // The SQL page is the administrator's.
    if (Sessao().UsuarioEmUso != QLatin1String("1")) m_ui->PageControl1->removeTab(m_ui->PageControl1->indexOf(m_ui->TabSQL));
    if (ChaveInstalacao(QStringLiteral("DesconsiderarCobrarNPadrao"))) CheckBox8->setChecked(true);
    db::DataSet* e = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    if (e && !e->active()) e->open();
    // TIPOEMPRESA 3 is the value tested as SUS in the rest of the class; such a company gets no
    // choice of insurer class.
    if (e && e->fieldByName(QStringLiteral("TIPOEMPRESA"))->asString() == QLatin1String("3")) {
        w_TipoConvenio->hide();
        m_ui->Tipo->hide();
    }
    preencheTipos();
}

// Each caption starts with the type as two digits, as in "03-...". executaRelatorio cuts those two
// characters out again, so the prefix is data and not decoration. All rows start checked.
void TFiltroProducao::preencheTipos()
{
    clbTipo->clear();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The limit of 7 keeps every type to one significant digit, which the digit search for the
    // film procedures in executaRelatorio depends on.
    q.setSql(QStringLiteral("SELECT TIPO, DESCRICAO FROM TIPO WHERE TIPO <= 7 ORDER BY TIPO"));
    for (q.open(); !q.eof(); q.next()) {
        auto* it = new QListWidgetItem(core::PreencheZeros(q.field(0)->asInteger(), 2) + QStringLiteral("-") + q.field(1)->asString(), clbTipo);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
    }
}

void TFiltroProducao::showEvent(QShowEvent* e)
{
    // The whole dialog on a 1366x768 screen.
    const QSize dica = sizeHint();
    // The width is at least 960 and the height stays between 560 and 700: a hint of 800x900 gives
    // 960x700, one of 1000x600 is kept as it is.
    resize(qMax(dica.width(), 960), qMin(qMax(dica.height(), 560), 700));
    // The user filter does not carry over from an earlier showing. setChecked emits no clicked, so
    // the combo box is disabled and emptied by hand.
    cbusuario->setChecked(false);
    cbusuario->setEnabled(true);
    dblkUsuario->setEnabled(false);
    dblkUsuario->setCurrentIndex(-1);
    QDialog::showEvent(e);
    FormActivate();
}

// Refreshes the dialog when its window becomes active again, for instance after a lookup or a
// message. The base class handles the event first and its answer is returned. m_ativando keeps
// FormActivate from being entered a second time while it is still running.
bool TFiltroProducao::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && isVisible() && !m_ativando) {
        const bool r = QDialog::event(e);
        ui::guarded([this] { FormActivate(); })();
        return r;
    }
    return QDialog::event(e);
}

void TFiltroProducao::FormActivate()
{
    m_ativando = true;
    // Clears the flag on an exception too; otherwise one failure would stop all later refreshes on
    // activation.
    const auto volta = qScopeGuard([this] { m_ativando = false; });
    BitBtn1->setEnabled(true);
    w_chkConvenio->setEnabled(true);
    w_chkConvenio->show();
    w_TipoConvenio->setCurrentIndex(0);
    db::DataSet* e = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    const bool sus = e && e->active() && e->fieldByName(QStringLiteral("TIPOEMPRESA"))->asString() == QLatin1String("3");
    // Groups the user cannot see must not filter, so all are checked again while the box is hidden
    // or the company is SUS. isHidden() has to be tested before setVisible below, which changes
    // it.
    if (GroupBox1->isHidden() || sus)
        for (int k = 0; k < CheckListBox1->count(); ++k) CheckListBox1->item(k)->setCheckState(Qt::Checked);
    GroupBox1->setVisible(!sus);
    cbDataFatura->show();
    gbGuia->show();
    CheckBox5->setText(QStringLiteral("Somente Total?"));
    w_PulaPagina->setText(QStringLiteral("Pular Página"));
    m_ui->w_Outros->show();
    // The access to the program is registered; its answer does not change the dialog.
    ChecaAcessoPrograma(QStringLiteral("Produção Profissional"), w_Horizontal->text().toInt(), w_Vertical->text().toInt(),
                        w_SubMenu->text().toInt(), QStringLiteral("True"));
    m_ui->GrupoProfissional->setVisible(w_Medicos->isVisible());
    w_UndNegocio->setEnabled(x_UndNegocio->isChecked());
    x_UndNegocio->setEnabled(true);
    bool ok = false;
    // A positive number in this user parameter ties the user to one business unit; empty text, 0
    // or anything that is not a number leaves the choice free.
    const int unidade = LeParametroUsuario(QStringLiteral("SoEmitirRelUnidNeg"), QString()).trimmed().toInt(&ok);
    if (ok && unidade > 0) {
        if (w_UndNegocio->count() == 0)
            filtroProdLista(w_UndNegocio,
                            QStringLiteral("SELECT CODIGO, NOME FROM UNIDADENEGOCIO WHERE ATIVO = 'S' OR ATIVO IS NULL ORDER BY NOME"), false);
        filtroProdChave(w_UndNegocio, unidade);
        // The list holds active units only, so the imposed one may be absent. It is then added
        // with its number as the caption; without that the selection would stay elsewhere and
        // opcoes would read another unit or none.
        if (w_UndNegocio->findData(unidade) < 0) {
            w_UndNegocio->addItem(QString::number(unidade), unidade);
            filtroProdChave(w_UndNegocio, unidade);
        }
        // The filter is switched on and both controls are locked, so the user cannot widen the
        // report beyond the imposed unit.
        x_UndNegocio->setChecked(true);
        x_UndNegocio->setEnabled(false);
        w_UndNegocio->setEnabled(false);
    }
    // Brings the lists back in line with the codes in the edits. toInt gives 0 for text that is
    // not a number, and a key missing from the list changes nothing.
    if (!edConvenio1->text().trimmed().isEmpty()) filtroProdChave(w_Convenio1, edConvenio1->text().toInt());
    if (!edConvenio2->text().trimmed().isEmpty()) filtroProdChave(w_Convenio2, edConvenio2->text().toInt());
    filtroProdChave(w_Medico1, x_med1->text().toInt());
    filtroProdChave(w_Medico2, x_Med2->text().toInt());
}

// Keeps at most one base date checked. Unchecking a box does not check another, so having none is
// a valid state, in which opcoes leaves the struct's default base.
void TFiltroProducao::EscolheData(QCheckBox* marcado)
{
    if (!marcado->isChecked()) return;
    for (QCheckBox* c : {cbLancamento, cbDataFatura, cbDataRecebimento, RecebimentoItem})
        if (c != marcado) c->setChecked(false);
}

// Enforces the company's limit on how far back a report may start. It corrects the start date
// itself, so BitBtn1Click can go on without looking at the result.
bool TFiltroProducao::confereLimite()
{
    db::DataSet* e = DadosEmpresa()->Empresas;
    if (!e->active()) e->open();
    const int limite = e->fieldByName(QStringLiteral("MAXTEMPOREL"))->asInteger();
    const QDate hoje = QDate::currentDate();
    // A limit of 0 or less means no limit, and the limit day itself is still allowed. With 30, a
    // start 30 days ago passes; one 45 days ago is moved to 30 days ago after the warning.
    if (limite <= 0 || w_Data1->date().daysTo(hoje) <= limite) return true;
    ui::warning(QStringLiteral("Limite de Retirada do Relatório é maior que o limite imposto pelo CPD!\rLimite é de %1 dias").arg(limite));
    w_Data1->setDate(hoje.addDays(-limite));
    return false;
}

void TFiltroProducao::w_Data1Exit() { confereLimite(); }

// Installed on the dialog's child widgets to open the lookups from the code edits. Returning true
// swallows the key, so the letter that opens the patient lookup is not typed into the edit as
// well.
bool TFiltroProducao::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == edConvenio1 || o == edConvenio2) {
            // An answer of 1 means an insurer was chosen. setText does not emit editingFinished,
            // so the matching list is moved here directly.
            if (k->key() == Qt::Key_F1) {
                ui::guarded([this, o] {
                    TConsultaConvenio* c = ConsultaConvenio();
                    c->TeclaInicial.clear();
                    if (c->Show() == 1) {
                        auto* ed = static_cast<QLineEdit*>(o);
                        ed->setText(QString::number(c->CodigoConv()));
                        filtroProdChave(ed == edConvenio1 ? w_Convenio1 : w_Convenio2, ed->text().toInt());
                    }
                })();
                return true;
            }
        }
        if (o == edpac && (k->key() == Qt::Key_F1 || (k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z))) {
            ui::guarded([this, k] {
                TConsultaListaPac* c = ConsultaListaPac();
                if (c->BitBtn4) c->BitBtn4->setVisible(true);
                // A letter becomes the lookup's starting key in upper case, while F1 starts it
                // empty.
                c->TeclaInicial = k->key() == Qt::Key_F1 ? QString() : k->text().toUpper();
                if (c->ShowPaciente() == 1) {
                    edpac->setText(QString::number(c->CodigoPacNo(), 'f', 0));
                    // Emitted by hand because setText does not do it; the connected handler then
                    // reads the patient's name.
                    Q_EMIT edpac->editingFinished();
                }
            })();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Taking Enter here keeps it from QDialog, whose own handling would press the default button.
void TFiltroProducao::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Takes a snapshot of the controls, so that the filter is built from values and not from widgets.
// A filter that is switched on without a choice throws with a message naming the control; one that
// is off leaves its fields at the struct's defaults.
producao::OpcoesFiltro TFiltroProducao::opcoes()
{
    producao::OpcoesFiltro o;
    if (cbLancamento->isChecked()) o.base = producao::BaseData::Lancamento;
    else if (cbDataFatura->isChecked()) o.base = producao::BaseData::Fatura;
    else if (RecebimentoItem->isChecked()) o.base = producao::BaseData::RecebimentoItem;
    else if (cbDataRecebimento->isChecked()) o.base = producao::BaseData::Recebimento;
    o.inicio = w_Data1->date();
    o.fim = w_Data2->date();
    o.hora1 = w_Hora1->text();
    o.hora2 = w_Hora2->text();
    o.porHora = cbPorHora->isChecked();
    o.usuario = cbusuario->isChecked();
    if (o.usuario) {
        if (dblkUsuario->currentIndex() < 0) throw std::runtime_error("Escolha o usuário (Usuário).");
        o.usuarioChave = chave(dblkUsuario);
        o.usuarioNome = dblkUsuario->currentText();
    }
    for (int k = 0; k < clbTipo->count(); ++k)
        if (clbTipo->item(k)->checkState() == Qt::Checked) o.tipos << clbTipo->item(k)->text();
    o.depto = cbDepto->isChecked();
    if (o.depto) {
        if (w_Depto1->currentIndex() < 0) throw std::runtime_error("Escolha o departamento (Depto).");
        // A department is passed on as the codes of its users; one without users gives an empty
        // list while o.depto stays true.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT CODIGO FROM USUARIOS WHERE DEPTO = :DEPTO"));
        q.setParam(QStringLiteral("DEPTO"), chave(w_Depto1));
        for (q.open(); !q.eof(); q.next()) o.usuariosDepto << q.field(0)->asInteger();
    }
    o.todosConvenios = w_TodosConvenios->isChecked();
    // The range is filled in only when it counts; otherwise both ends keep their defaults.
    if (!o.todosConvenios) {
        o.convenio1 = chave(w_Convenio1);
        o.convenio2 = chave(w_Convenio2);
    }
    o.guiaEnf = GuiaEnf->isChecked();
    o.guiaApto = GuiaApto->isChecked();
    o.guiaUti = GuiaUTI->isChecked();
    o.guiaCC = GuiaCC->isChecked();
    o.reciboParticular = LeParametro(QStringLiteral("HonorarioParticularRecibo")) == QLatin1String("S");
    o.todosProcedimentos = Todos->isChecked();
    o.tipoServico = w_Tipo->currentText();
    o.codigo1 = Procedimento1->text();
    o.codigo2 = Procedimento2->text();
    o.semCpsZerada = cbCpsVazia->isChecked();
    o.todosMedicos = w_TodosMedicos->isChecked();
    // Read even when all professionals are selected, so an edit without a whole number stops the
    // report in that case too.
    o.medico1 = filtroProdInteiro(x_med1);
    o.medico2 = filtroProdInteiro(x_Med2);
    o.unidade = x_UndNegocio->isChecked();
    if (o.unidade) {
        if (w_UndNegocio->currentIndex() < 0) throw std::runtime_error("Escolha a unidade de negócio (Und. Ng.).");
        o.unidadeChave = chave(w_UndNegocio);
        o.unidadeNome = w_UndNegocio->currentText();
    }
    o.todasEmpresas = w_TodasEmpresas1->isChecked();
    if (!o.todasEmpresas) {
        if (w_Empresa->currentIndex() < 0) throw std::runtime_error("Escolha a empresa (Empresa).");
        o.empresa = chave(w_Empresa);
        o.empresaNome = w_Empresa->currentText();
    }
    db::DataSet* e = DadosEmpresa()->Empresas;
    if (!e->active()) e->open();
    o.empresaSUS = e->fieldByName(QStringLiteral("TIPOEMPRESA"))->asString() == QLatin1String("3");
    // A typed class that is not one of the list's adds nothing.
    const int classe = w_TipoConvenio->findText(w_TipoConvenio->currentText());
    o.classeIndice = classe;
    o.classeTexto = classe >= 0 ? w_TipoConvenio->itemText(classe) : QString();
    // The caption of the checked button is itself the value passed on, so rewording a button
    // changes what montaFiltro receives.
    for (QRadioButton* r : m_ui->w_TipoFaturas->findChildren<QRadioButton*>())
        if (r->isChecked()) o.tipoFatura = r->text();
    return o;
}

QString TFiltroProducao::filtroconsulta(bool Honorario, const QString& Tabela)
{
    Q_UNUSED(Honorario);
    // Cleared before opcoes can throw, so a refused filter does not leave the description of the
    // previous one behind.
    producao::DescricaoFiltro().clear();
    const producao::Filtro f = producao::montaFiltro(opcoes(), Tabela);
    producao::DescricaoFiltro() = f.descricao;
    return f.texto;
}

// Must run before anything reads the professional edits; BitBtn1Click calls it ahead of both the
// patient list and the fee report.
void TFiltroProducao::restringeProfissional()
{
    // Only the administrator reads another professional's production; for
    // everyone else the range is his own professional, whatever the hidden
    // controls were given.
    if (Sessao().UsuarioEmUso == QLatin1String("1")) return;
    const int medico = filtroProdMedicoUsuario();
    // Throwing ends the click before any query runs. Going on with 0 would put a code in the range
    // that belongs to no linked professional.
    if (medico <= 0) throw std::runtime_error("O seu usuário não tem profissional vinculado: o relatório de produção não pode ser emitido.");
    x_med1->setText(QString::number(medico));
    x_Med2->setText(QString::number(medico));
    // The range alone is not enough: with this box left checked, opcoes would still report all
    // professionals as selected.
    w_TodosMedicos->setChecked(false);
}

// The order is fixed: first the professional restriction, then the date limit, and only then are
// the controls read. An exception skips the final FormActivate, and the guard enables the button
// again.
void TFiltroProducao::BitBtn1Click(int tag)
{
    Memo1->clear();
    BitBtn1->setEnabled(false);
    const auto reabre = qScopeGuard([this] { BitBtn1->setEnabled(true); });
    restringeProfissional();
    confereLimite();
    bool okPac = false;
    const int paciente = edpac->text().trimmed().toInt(&okPac);
    if (w_todospac->isChecked() || !GroupBox3->isVisible() || edpac->text().trimmed().isEmpty() || !okPac || paciente < 1) {
        if (tag == 2) {
            // Cancelling the box gives an empty recipient and does not stop the run. The folder is
            // read now and checked once the document is built.
            const std::optional<QString> d = ui::inputBox(QStringLiteral("Email"), QStringLiteral("Email do Destinatário"), QString());
            m_destinatarioEmail = d.value_or(QString());
            m_pastaEmail = LeParametro(QStringLiteral("pasta_email"));
        }
        executaRelatorio(tag);
    } else {
        executaLista(tag);
    }
    FormActivate();
}

void TFiltroProducao::executaLista(int tag)
{
    // Created on first use and reused, so everything that depends on the filter is set again
    // below.
    if (!m_lista) m_lista = std::make_unique<TListaPacServicosFin>();
    const int paciente = filtroProdInteiro(edpac);
    m_lista->setPaciente(paciente);
    const bool todosConv = w_TodosConvenios->isChecked();
    // With all insurers selected, 0 and 0 are passed in place of the range; the list boxes may
    // still show codes that do not count.
    m_lista->setFiltro(w_Data1->date(), w_Data2->date(), todosConv ? 0 : chave(w_Convenio1), todosConv ? 0 : chave(w_Convenio2),
                       filtroProdInteiro(x_med1), filtroProdInteiro(x_Med2));
    for (report::Item* i : {m_lista->data, m_lista->data2}) i->visible = true;
    m_lista->setPeriodo(QLocale().toString(w_Data1->date(), QLocale::ShortFormat), QLocale().toString(w_Data2->date(), QLocale::ShortFormat));
    const report::Document doc = m_lista->layout();
    entrega(doc, tag == 0 ? 0 : 1);
}

// When saida is set it receives the document and neither preview nor printer is used. A failed
// print ends in a warning and not an exception, so the click still completes.
void TFiltroProducao::entrega(const report::Document& doc, int tag)
{
    if (saida) {
        saida(doc, tag, m_arquivoPdf);
        return;
    }
    QString erro;
    if (tag == 0) {
        report::preview(doc, this);
    } else if (tag == 1) {
        if (!report::print(doc, report::PrintOptions{}, &erro)) ui::warning(QStringLiteral("Não foi possível imprimir: ") + erro);
    }
}

void TFiltroProducao::executaRelatorio(int tag)
{
    // Company 1 again at the end, whatever happened.
    const auto empresa1 = qScopeGuard([] { Dados()->MudaEmpresa(1); });
    // With this key set, the installation decides and the user's tick is overwritten: the option
    // stays off only when the first professional is the configured one. Both texts are trimmed
    // before they are compared.
    if (ChaveInstalacao(QStringLiteral("OcultarRetencaoSalvoProfissional")))
        cbOcultar->setChecked(x_med1->text().trimmed() != ValorInstalacao(QStringLiteral("chaves"), QStringLiteral("ProfissionalComRetencao")).trimmed());
    // Has to come before the description is used, since this call is what fills the list referred
    // to on the next line.
    const QString consulta = filtroconsulta(true, QStringLiteral("CPS"));
    const QStringList& descricao = producao::DescricaoFiltro();
    const QString inicial = w_Data1->date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ") + w_Hora1->text();
    const QString final_ = w_Data2->date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ") + w_Hora2->text();
    const QString titulo = CheckBox5->isChecked() ? QStringLiteral("Honorários Médicos Resumido") : QStringLiteral("Honorários Médicos");

    // The guide kinds left out and the fee groups unchecked.
    const bool sus = DadosEmpresa()->Empresas->fieldByName(QStringLiteral("TIPOEMPRESA"))->asString() == QLatin1String("3");
    // Builds one exclusion for each unchecked group: with row 2 unchecked the result is
    // "honorario.tipo not starting with '3'". Excluding instead of listing the checked groups
    // means all checked gives no condition at all.
    const auto condicoesGrupo = [&](bool comGrupos) {
        QStringList c;
        if (comGrupos && !sus)
            for (int k = 0; k < CheckListBox1->count(); ++k)
                if (CheckListBox1->item(k)->checkState() != Qt::Checked)
                    c << QStringLiteral("honorario.tipo not starting with '%1'").arg(k + 1);
        return c;
    };
    // Builds the guide kind condition. With all four checked it is empty; otherwise '0' and null
    // kinds are kept whatever is checked.
    const auto condicaoGuia = [&](bool segue) {
        if (GuiaEnf->isChecked() && GuiaApto->isChecked() && GuiaUTI->isChecked() && GuiaCC->isChecked()) return QString();
        QString itens;
        if (GuiaEnf->isChecked()) itens += QStringLiteral(" '1' ,");
        if (GuiaApto->isChecked()) itens += QStringLiteral(" '2' ,");
        if (GuiaUTI->isChecked()) itens += QStringLiteral(" '+' ,");
        if (GuiaCC->isChecked()) itens += QStringLiteral(" '4' ,");
        // The fixed '0' closes the list after the trailing comma and keeps it valid when nothing
        // is checked: GuiaEnf and GuiaUTI alone give in ( '1' , '+' , '0' ).
        const QString c = QStringLiteral("(HONORARIO.TIPOGUIA in (") + itens + QStringLiteral(" '0' )) OR (HONORARIO.TIPOGUIA IS NULL)");
        // AND binds tighter than OR, so after another condition the whole text needs parentheses;
        // without them the null kinds would pass regardless of the groups and the company.
        return segue ? QStringLiteral("(") + c + QStringLiteral(")") : c;
    };
    // Joins the conditions into one line of the query. With none, the line becomes empty instead
    // of a bare WHERE, which would not be valid SQL.
    const auto linhaWhere = [&](bool comEmpresa) {
        QStringList c = condicoesGrupo(true);
        if (comEmpresa && !w_TodasEmpresas1->isChecked()) c << QStringLiteral("HONORARIO.EMPRESA=") + QString::number(chave(w_Empresa));
        // Computed after the other conditions, because whether any exist decides about the
        // parentheses.
        const QString guia = condicaoGuia(!c.isEmpty());
        if (!guia.isEmpty()) c << guia;
        return c.isEmpty() ? QString() : QStringLiteral("WHERE ") + c.join(QStringLiteral(" AND "));
    };
    // Switches to the company of the insurer on the first row, so it must run after the query is
    // opened and before gera(). An empty result, an insurer not found or a company below 1 keeps
    // the current company.
    const auto empresaCabecalho = [](db::Query* cps) {
        if (cps->isEmpty()) return;
        const int convenio = cps->fieldByName(QStringLiteral("CONVENIO"))->asInteger();
        db::Query* c = DadosConvenios()->Convenio;
        if (!c->active()) c->open();
        if (c->locate(QStringLiteral("CONVENIO"), {convenio})) {
            const int empresa = c->fieldByName(QStringLiteral("EMPRESA"))->asInteger();
            if (empresa >= 1) Dados()->MudaEmpresa(empresa);
        }
    };

    report::Document doc;
    // Only "Somente Data" uses this report; every other entry, and no selection at all, goes to
    // the general one.
    if (w_Ordem->currentIndex() == 5) {
        if (!m_rel1) m_rel1 = std::make_unique<TRelHonorarioGeral1>();
        TRelHonorarioGeral1& r = *m_rel1;
        r.CPS->close();
        // Called with false, so this report is not narrowed by HONORARIO.EMPRESA here; the general
        // one is.
        r.CPS->setSqlLine(15, linhaWhere(false));
        // The filter text goes in as a parameter value and is not spliced into the statement, so
        // quotes inside it need no escaping here.
        r.CPS->setParam(QStringLiteral("CONSULTA"), consulta);
        r.CPS->setParam(QStringLiteral("HONGLOSA"), 0);
        r.CPS->open();
        r.w_DataInicial = inicial;
        r.w_DataFinal = final_;
        r.w_Conta1 = QString::number(w_TodosConvenios->isChecked() ? chave(w_Convenio1) : chave(w_Convenio1));
        r.w_Conta2 = QString::number(chave(w_Convenio2));
        r.w_Titulo1 = descricao;
        r.w_Obs.clear();
        r.pularPagina = w_PulaPagina->isChecked();
        r.w_Titulo = titulo;
        empresaCabecalho(r.CPS);
        doc = r.gera();
    } else {
        // The report object is kept between runs, which is why texts such as w_FiltroAvancado and
        // w_Obs are emptied each time.
        if (!m_rel) m_rel = std::make_unique<TRelHonorarioGeral>();
        TRelHonorarioGeral& r = *m_rel;
        r.w_FiltroAvancado.clear();
        r.ocultarretencao = cbOcultar->isChecked();
        // dblkUsuario is enabled together with cbusuario, so its state tells whether the user
        // filter is on.
        r.w_Usuario = dblkUsuario->isEnabled() ? QStringLiteral("Usuário:") + dblkUsuario->currentText() : QString();
        r.CPS->close();
        r.CPS->setSqlLine(15, linhaWhere(true));
        const bool porNome = LeParametro(QStringLiteral("HonorarioPorNome")) == QLatin1String("S");
        const bool porUnidade = LeParametro(QStringLiteral("honorarioporunidadenegocio")) == QLatin1String("S");
        if (porNome && porUnidade)
            r.CPS->setSqlLine(17, QStringLiteral("ORDER BY MEDICOS.A_NOME, HONORARIO.UNIDADENEGOCIO, HONORARIO.TIPO, HONORARIO.CONVENIO,"
                                                 "PACIENTE.A_NOME, HONORARIO.CODIGOCPS, HONORARIO.TRATAMENTO, HONORARIO.DHE DESC, HONORARIO.DATA"));
        else if (porNome)
            r.CPS->setSqlLine(17, QStringLiteral("ORDER BY MEDICOS.A_NOME, HONORARIO.EMPRESA, HONORARIO.TIPO, HONORARIO.CONVENIO,PACIENTE.A_NOME, "
                                                 "HONORARIO.CODIGOCPS, HONORARIO.TRATAMENTO, HONORARIO.DHE DESC, HONORARIO.DATA"));
        else if (porUnidade)
            r.CPS->setSqlLine(17, QStringLiteral("ORDER BY HONORARIO.A_MEDICOS, HONORARIO.UNIDADENEGOCIO, HONORARIO.TIPO, HONORARIO.CONVENIO,"
                                                 "HONORARIO.CODIGOCPS, HONORARIO.TRATAMENTO, HONORARIO.DHE DESC, HONORARIO.DATA"));
        r.CPS->setParam(QStringLiteral("CONSULTA"), consulta);
        r.CPS->setParam(QStringLiteral("HONGLOSA"), 0);
        r.w_DescCobrar = CheckBox8->isChecked() ? QStringLiteral("Desconsiderar cobrar não") : QString();
        r.CPS->open();
        r.w_DataInicial = inicial;
        r.w_DataFinal = final_;
        r.w_Conta1 = QString::number(chave(w_Convenio1));
        r.w_Conta2 = QString::number(chave(w_Convenio2));
        r.w_Titulo1 = descricao;
        r.w_Obs.clear();
        r.pularPagina = w_PulaPagina->isChecked();
        r.w_Titulo = titulo;
        r.periodo1 = w_Data1->date();
        r.periodo2 = w_Data2->date();
        empresaCabecalho(r.CPS);
        // Collects the checked types as text: types 1 and 3 give "(0,01,03)". The text only serves
        // the digit tests below and is not sent to the database.
        if (LeParametro(QStringLiteral("ExecTVK_CPS2Filme")) == QLatin1String("S")) {
            QString tipos = QStringLiteral("(0");
            for (int k = 0; k < clbTipo->count(); ++k)
                if (clbTipo->item(k)->checkState() == Qt::Checked) tipos += QStringLiteral(",") + clbTipo->item(k)->text().left(2);
            tipos += QStringLiteral(")");
            // A procedure's name cannot be a bound parameter, so it is put into the text; it comes
            // from the two literals below, while the dates are bound. The rows are not read: the
            // procedure is selected from and closed at once.
            const auto filme = [this](const char* procedimento) {
                db::Query f(SGBD()->Fatura, SGBD()->TransFatura);
                f.setSql(QStringLiteral("SELECT * FROM %1(:DATA1, :DATA2)").arg(QLatin1String(procedimento)));
                f.setParam(QStringLiteral("DATA1"), QDateTime(w_Data1->date(), QTime(0, 0)));
                f.setParam(QStringLiteral("DATA2"), QDateTime(w_Data2->date(), QTime(0, 0)));
                f.open();
                f.close();
            };
            // A single digit search is enough because types end at 7. A type 10 or 13 would also
            // match '1', so raising the limit in preencheTipos means changing these tests.
            if (tipos.contains(QLatin1Char('1')) || tipos.contains(QLatin1Char('2'))) filme("TVK_CPS2FILME");
            if (tipos.contains(QLatin1Char('3'))) filme("TVK_INTER3FILME");
        }
        // Keeps the statement as it was run, followed by the filter text, because the bound
        // CONSULTA value does not appear in the SQL itself. It is written before gera(), so it is
        // there even if the layout fails.
        Memo1->setPlainText(r.CPS->sql().join(QLatin1Char('\n')) + QLatin1Char('\n') + core::RepeteTexto(QStringLiteral("-"), 80)
                            + QLatin1Char('\n') + consulta + QLatin1Char('\n') + core::RepeteTexto(QStringLiteral("-"), 80)
                            + QStringLiteral("\n0"));
        r.w_TipoData = QStringLiteral("Emitido pelo Atendimento");
        doc = r.gera();
    }

    // Preview and print end here; what follows is for the e-mail button alone.
    if (tag == 0 || tag == 1) {
        entrega(doc, tag);
        return;
    }
    // The folder was read in BitBtn1Click for this tag; a blank one stops the run before a file is
    // written.
    if (m_pastaEmail.trimmed().isEmpty())
        throw std::runtime_error("A pasta dos arquivos de e-mail (parâmetro pasta_email) não está configurada.");
    m_arquivoPdf = QDir(m_pastaEmail).filePath(QStringLiteral("Relatorio ") + core::CarimboDataHora() + QStringLiteral(".pdf"));
    QString erro;
    // A failed export throws, so no message goes out with a missing attachment.
    if (!report::exportPdf(doc, m_arquivoPdf, &erro))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(m_arquivoPdf, erro).toStdString());
    // Unlike in entrega, the hook does not replace the delivery here: the e-mail is sent
    // afterwards as well.
    if (saida) saida(doc, 2, m_arquivoPdf);
    EnviaArquivoEmail(m_arquivoPdf, titulo, titulo, m_destinatarioEmail);
}
