/*
 * Runs the window that chooses what part of an admission's account is printed and sends it to
 * preview, printer or PDF. Showing the window runs FormActivate, which loads the admission's parts
 * into Inter2, marks them and sets dates, company and period lock. The marks in Inter2 and the
 * state of the controls are the selection; Opcoes turns them into an OpcoesConta. w_PreviewClick
 * first lets checaHonorarioIndividual change items, then reads Opcoes, fills a TFicha_Interna2 and
 * hands its report to saida. LimparTratamento decides whether the next showing reloads the marks,
 * and SalvarArquivo carries a one-time output request.
 */
#include "billing_reports/xFormConta.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabWidget>

#include "billing_reports/Ficha_Interna2.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosInternacao.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/CheckDBGrid.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_xFormConta.h"

namespace {

// A QPointer goes null by itself when the window is destroyed, for instance together with its
// owner, so FormConta then builds a new window instead of returning a dangling pointer.
QPointer<TFormConta> formContaInstancia;

// The first letter of each text is the key by which ClasseMarcada finds the row, so it has to stay
// in front and be unique in the list; the rest is caption. The constructor makes one checkable row
// per entry.
const QStringList& formContaClasses()
{
    static const QStringList lista{
        QStringLiteral("A - Aparelhos Especiais"),   QStringLiteral("C- Procedimentos Especiais"),
        QStringLiteral("D- Diarias"),                QStringLiteral("E- Exame Laboratório"),
        QStringLiteral("G- Gasoterapia"),            QStringLiteral("H- Honorário Médico"),
        QStringLiteral("M- Mamografia"),             QStringLiteral("N- Nebulização"),
        QStringLiteral("O- Hemoterapia"),            QStringLiteral("P- Exames Especiais"),
        QStringLiteral("Q - Tomografia/Resonância"), QStringLiteral("R- Raio-X"),
        QStringLiteral("T- Taxas"),                  QStringLiteral("S- Fisioterapia"),
        QStringLiteral("U- Ultrasom"),               QStringLiteral("V- Avaliações Assistenciais"),
        QStringLiteral("X - Material e Medicamento")};
    return lista;
}

// The group must already have a layout from the form, as `lay` is used without a test. Buttons are
// named after the group plus their index, so w_Pacote gets w_Pacote0 and w_Pacote1, and `padrao` 1
// starts it on "Não". The captions are also the values that Opcao returns and the handlers
// compare, so changing a caption means changing those comparisons.
void formContaRadios(QGroupBox* grupo, const QStringList& itens, int padrao)
{
    auto* lay = grupo->layout();
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], grupo);
        b->setObjectName(grupo->objectName() + QString::number(i));
        b->setChecked(i == padrao);
        lay->addWidget(b);
    }
}

// Reads a column of the current row without demanding that there is one: a null or closed query,
// no current row or an unknown column gives an invalid QVariant. Callers rely on how that
// converts, to 0, an empty text or an invalid date, and on isNull() being true for it.
QVariant formContaValor(db::Query* q, const char* campo)
{
    db::Field* f = q && q->active() && q->recNo() >= 0 ? q->findField(QLatin1String(campo)) : nullptr;
    return f ? f->value() : QVariant();
}

}  // namespace

// `dono` counts only in the call that creates the window; while that window exists, later calls
// return it with its first owner, its marks and its settings.
TFormConta* FormConta(QWidget* dono)
{
    if (!formContaInstancia) formContaInstancia = new TFormConta(dono);
    return formContaInstancia;
}

TFormConta::TFormConta(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::FormConta>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FormConta"));
    auto* u = m_ui.get();
    CheckDBGrid1 = u->CheckDBGrid1;
    PageControl1 = u->PageControl1;
    w_Datas = u->w_Datas;
    w_Data1 = u->w_Data1;
    w_Data2 = u->w_Data2;
    w_hora1 = u->w_hora1;
    w_hora2 = u->w_hora2;
    CheckBox3 = u->CheckBox3;
    w_TipodeConta = u->w_TipodeConta;
    w_Condens = u->w_Condens;
    w_Condens1 = u->w_Condens1;
    w_Pacote = u->w_Pacote;
    w_Transf = u->w_Transf;
    w_Cobranca = u->w_Cobranca;
    w_ImprimeData = u->w_ImprimeData;
    w_NomeMedico = u->w_NomeMedico;
    Auditoria = u->Auditoria;
    CheckBox2 = u->CheckBox2;
    ckb_cpadrao = u->ckb_cpadrao;
    CheckBox1 = u->CheckBox1;
    CheckListBoxTipo = u->CheckListBoxTipo;
    CheckBox4 = u->CheckBox4;
    CheckBox6 = u->CheckBox6;
    DBLookupComboBox1 = u->DBLookupComboBox1;
    w_Preview = u->w_Preview;
    BitBtn1 = u->BitBtn1;
    w_Fechar = u->w_Fechar;
    SpeedButton1 = u->SpeedButton1;
    SpeedButton2 = u->SpeedButton2;
    SpeedButton3 = u->SpeedButton3;
    SpeedButton4 = u->SpeedButton4;
    Panel1 = u->Panel1;

    const QStringList simNao{QStringLiteral("Sim"), QStringLiteral("Não")};
    formContaRadios(w_TipodeConta, {QStringLiteral("Normal"), QStringLiteral("Simplificada")}, 0);
    formContaRadios(w_Condens, {QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Tudo")}, 0);
    formContaRadios(w_Condens1, simNao, 0);
    formContaRadios(w_Pacote, simNao, 1);
    formContaRadios(w_Transf, simNao, 1);
    formContaRadios(w_Cobranca, {QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Hon."), QStringLiteral("Bloq."),
                                 QStringLiteral("S/H"), QStringLiteral("Todos")}, 0);
    formContaRadios(w_ImprimeData, simNao, 0);
    formContaRadios(w_NomeMedico, simNao, 1);
    for (const QString& c : formContaClasses()) {
        auto* it = new QListWidgetItem(c, CheckListBoxTipo);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    }
    w_Data1->setDateRange(QDate(1997, 1, 1), QDate(2040, 12, 31));
    w_Data2->setDateRange(QDate(1997, 1, 1), QDate(2040, 12, 31));
    w_hora1->setText(QStringLiteral("00:00"));
    w_hora2->setText(QStringLiteral("23:59"));
    CheckBox3->setChecked(true);
    ckb_cpadrao->setEnabled(false);

    // The window's own list of the admission's parts: the marks are written
    // into its rows only, never into the database.
    TSGBD* s = SGBD();
    Inter2 = new db::DataSet(s->Fatura, s->TransFatura, this);
    Inter2->setSql(QStringList{
        QStringLiteral("SELECT Inter2.INTER2NO, Inter2.CODIGOINT, Inter2.TRATAMENTO, Inter2.A_VIA, Inter2.A_DATA, Inter2.A_HORA, "
                       "Inter2.A_HORAFIM, Inter2.TOTAL, Inter2.TIPOGUIA, Inter2.MARCADO, Inter2.A_DATAFIM, Inter2.A_ENVIO, "
                       "Inter2.PARCELA, Inter2.FATURANO, Tratamento.NOME, Tratamento.A_CODAMB, Inter2.Convenio"),
        QStringLiteral("FROM INTER2 Inter2"),
        QStringLiteral("INNER JOIN TRATAMENTO Tratamento ON  (Inter2.TRATAMENTO = Tratamento.TRATAMENTO)"),
        QStringLiteral("WHERE Inter2.CODIGOINT = :CODIGOCPS"), QStringLiteral("ORDER BY Inter2.A_DATA"), QStringLiteral("ASC")});
    // The empty block gives post() a statement that changes nothing, which is what lets marcaTodas
    // and the mark buttons edit MARCADO row by row. The marks therefore live until Inter2 is
    // closed and read again.
    Inter2->setModifySql(QStringLiteral("EXECUTE BLOCK AS BEGIN END"));
    xInter2 = new db::DataSource(Inter2, this);
    CheckDBGrid1->setDataSource(xInter2);
    CheckDBGrid1->setColumns({{QStringLiteral("TRATAMENTO"), QStringLiteral("Codigo"), 50},
                              {QStringLiteral("NOME"), QStringLiteral("Descrição do Tratamento"), 200},
                              {QStringLiteral("PARCELA"), QStringLiteral("Parc."), 40},
                              {QStringLiteral("A_ENVIO"), QStringLiteral("Enviada"), 65},
                              {QStringLiteral("A_VIA"), QStringLiteral("Via"), 30},
                              {QStringLiteral("A_DATA"), QStringLiteral("Data"), 65},
                              {QStringLiteral("A_HORA"), QStringLiteral("Hora"), 45},
                              {QStringLiteral("A_DATAFIM"), QStringLiteral("Término"), 65},
                              {QStringLiteral("A_HORAFIM"), QStringLiteral("Hora Fim"), 45},
                              {QStringLiteral("TIPOGUIA"), QStringLiteral("Guia"), 35},
                              {QStringLiteral("TOTAL"), QStringLiteral("Total"), 80},
                              {QStringLiteral("MARCADO"), QStringLiteral("Marcar"), 50}});
    // Column 11 is MARCADO, the twelfth entry counted from 0. The same number is tested in
    // onCellClick below, so adding or moving a column before it means changing both.
    CheckDBGrid1->setCheckColumn(11, ui::CheckColumn{true, QStringLiteral("S"), QStringLiteral("N")});
    CheckDBGrid1->allowAppend = false;
    CheckDBGrid1->onCellClick = [this](const QModelIndex& i) {
        if (i.column() == 11) CheckDBGrid1CellClick();
    };
    // Invoiced lines in blue, the odd rows in the grids' colour.
    CheckDBGrid1->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& opcao, int linha, db::Field* f) {
        if (f && f->fieldName() == QStringLiteral("MARCADO")) return false;   // the grid draws its check box
        QStyleOptionViewItem o = OpcaoPintaLinhasGrade(*CheckDBGrid1, opcao, linha);
        // A selected or focused row keeps the style's own text colour, so that blue is not painted
        // over the selection background.
        if (!(opcao.state & (QStyle::State_Selected | QStyle::State_HasFocus)) &&
            CheckDBGrid1->valueAt(linha, QStringLiteral("FATURANO")).toInt() != 0)
            o.palette.setColor(QPalette::Text, Qt::blue);
        const QWidget* w = o.widget ? o.widget : CheckDBGrid1;
        w->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        return true;
    };

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Ties a menu entry to one of the window's methods through a member pointer. The object name
    // is set so that the action can be found by name, apart from its caption.
    const auto item = [this](const char* nome, const QString& texto, void (TFormConta::*h)()) {
        QAction* a = PopupMenu1->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, ui::guarded([this, h] { (this->*h)(); }));
    };
    item("ResumodeInternao1", QStringLiteral("&1 - Resumo de Internação"), &TFormConta::ResumodeInternao1Click);
    item("GuiadeOutrasDespesas1", QStringLiteral("&2 - Guia de Outras Despesas"), &TFormConta::GuiadeOutrasDespesas1Click);
    item("HonorrioIndividual1", QStringLiteral("&3 - Honorário Individual"), &TFormConta::HonorrioIndividual1Click);
    item("N4ResumodeInternaoVerso1", QStringLiteral("4 - Resumo de Internação (Verso)"), &TFormConta::N4ResumodeInternaoVerso1Click);
    item("N5ContaAuditoria1", QStringLiteral("&5 - Conta Auditoria"), &TFormConta::N5ContaAuditoria1Click);
    item("N6ResumodeInternaoOutrasDespesas1", QStringLiteral("&6 - Resumo de Internação + Outras Despesas"),
         &TFormConta::N6ResumodeInternaoOutrasDespesas1Click);
    item("N7ExportarHonorrios1", QStringLiteral("7 - Exportar Honorários"), &TFormConta::N7ExportarHonorrios1Click);
    item("ProntuarioCompleto1", QStringLiteral("Prontuário Completo"), &TFormConta::ProntuarioCompleto1Click);

    // Saida sends its reports through this function, which can be replaced to catch the output. A
    // print that fails without an error text ends silently; one with a text shows it.
    mostra = [this](report::Report& r, bool direto) {
        if (direto) {
            QString erro;
            if (!r.print(report::PrintOptions{}, &erro) && !erro.isEmpty()) ui::error(erro);
        } else {
            r.preview(this);
        }
    };
    mostraDocumento = [this](const report::Document& doc) { report::preview(doc, this); };

    connect(w_Data1, &QDateEdit::dateChanged, this, ui::guarded([this] { w_Data1Change(); }));
    connect(CheckBox3, &QCheckBox::clicked, this, ui::guarded([this] { CheckBox3Click(); }));
    connect(Auditoria, &QCheckBox::clicked, this, ui::guarded([this] { CheckBox3Click(); }));
    connect(CheckBox4, &QCheckBox::clicked, this, ui::guarded([this] { CheckBox4Click(); }));
    connect(CheckBox6, &QCheckBox::clicked, this, ui::guarded([this] { CheckBox6Click(); }));
    // Both groups lead to CondensClick, though it reads w_Condens alone. The signal is `clicked`,
    // which setChecked does not emit, so DefineOpcao can change a choice without running these
    // handlers.
    for (QGroupBox* g : {w_Condens, w_Condens1})
        for (QRadioButton* b : g->findChildren<QRadioButton*>())
            connect(b, &QRadioButton::clicked, this, ui::guarded([this] { CondensClick(); }));
    for (QRadioButton* b : w_Pacote->findChildren<QRadioButton*>())
        connect(b, &QRadioButton::clicked, this, ui::guarded([this] { PacoteClick(); }));
    connect(SpeedButton1, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton3, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton3Click(); }));
    connect(SpeedButton4, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton4Click(); }));
    connect(w_Preview, &QPushButton::clicked, this, ui::guarded([this] { w_PreviewClick(); }));
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(w_Fechar, &QPushButton::clicked, this, &QDialog::reject);
    // Leaving the window gives the prints back to the first company.
    connect(this, &QDialog::finished, this, ui::guarded([] {
                if (Dados()) Dados()->MudaEmpresa(1);
            }));

    // Creation.
    LimparTratamento = QStringLiteral("S");
    SalvarArquivo.clear();
    CheckBox4->setEnabled(ChecaAcessoPrograma(QStringLiteral("Imprimir Conta a Preço de Custo"), 0, 0, 0, QStringLiteral("X")));
    for (int i = 0; i < CheckListBoxTipo->count(); ++i) CheckListBoxTipo->item(i)->setCheckState(Qt::Checked);
    const QString tipoConta = Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("tipocontainterna"))
                                                  : QString();
    // The date choice is offered when the setting is missing, empty or "0". With another value the
    // group is hidden, and w_PreviewClick then prints the dates without reading it.
    w_ImprimeData->setVisible(tipoConta.isEmpty() || tipoConta == QStringLiteral("0"));
    DBLookupComboBox1->setEnabled(false);
    PageControl1->setCurrentIndex(0);
    CheckBox3Click();
    // This comes last so that the filter also reaches the radio buttons created above. A widget
    // added to the window later would need its own installEventFilter to follow the Enter rule.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

TFormConta::~TFormConta() = default;

// Returns the caption of the checked button, or an empty text when none is checked, which then
// matches none of the captions the callers compare with.
QString TFormConta::Opcao(const QGroupBox* grupo)
{
    for (const QRadioButton* b : grupo->findChildren<QRadioButton*>())
        if (b->isChecked()) return b->text();
    return QString();
}

// Checking one button unchecks its neighbours, as radio buttons with the same parent exclude each
// other. A caption that the group does not have leaves the choice as it was.
void TFormConta::DefineOpcao(QGroupBox* grupo, const QString& legenda)
{
    for (QRadioButton* b : grupo->findChildren<QRadioButton*>())
        if (b->text() == legenda) b->setChecked(true);
}

// Looks for the row whose text starts with the letter. A letter without a row counts as ticked, so
// Opcoes does not exclude a class that the user had no way to choose.
bool TFormConta::ClasseMarcada(QChar letra) const
{
    for (int i = 0; i < CheckListBoxTipo->count(); ++i)
        if (CheckListBoxTipo->item(i)->text().startsWith(letra)) return CheckListBoxTipo->item(i)->checkState() == Qt::Checked;
    return true;
}

// The window is kept and shown again, so what depends on the current admission is set here at each
// showing and not in the constructor.
void TFormConta::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::guarded([this] { FormActivate(); })();
}

bool TFormConta::eventFilter(QObject* objeto, QEvent* evento)
{
    // Enter in any control moves to the next one instead of pressing the
    // dialog's default button; the grid keeps its own Enter.
    if (evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        auto* w = qobject_cast<QWidget*>(objeto);
        // The Enter of the numeric keypad carries KeypadModifier, so that flag is masked out
        // before the test; with Ctrl, Shift or Alt the key goes its normal way. Returning true
        // swallows the event, so the control itself never sees this Enter.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && w &&
            w != CheckDBGrid1 && !CheckDBGrid1->isAncestorOf(w)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}


// Reads the parts of the current admission anew, so marks set in the window are lost and MARCADO
// shows the stored value. Without a current admission the parameter is 0. The dataset is closed
// first because the new parameter takes effect on opening.
void TFormConta::recarrega()
{
    Inter2->close();
    Inter2->setParam(QStringLiteral("CODIGOCPS"), formContaValor(DadosAtendimento()->CPS1, "CODIGOCPS").toInt());
    Inter2->open();
    // The grid's formats; the fields stay from one opening to the next.
    for (const char* c : {"A_ENVIO", "A_DATA", "A_DATAFIM"})
        if (db::Field* f = Inter2->findField(QLatin1String(c))) f->displayFormat = QStringLiteral("dd/MM/yy");
    // The text function is installed once per field, hence the test for an existing onGetText; a
    // null hour is shown as an empty cell.
    for (const char* c : {"A_HORA", "A_HORAFIM"})
        if (db::Field* f = Inter2->findField(QLatin1String(c)); f && !f->onGetText)
            f->onGetText = [](const db::Field& campo, bool) {
                return campo.isNull() ? QString() : campo.value().toTime().toString(QStringLiteral("hh:mm"));
            };
    if (db::Field* f = Inter2->findField(QStringLiteral("TOTAL"))) f->displayFormat = QStringLiteral("#,##0.00");
}

// The order matters here: the nomeprofint parameter proposes "Sim" for the professional's name,
// and a package insurer found further down may overrule it with "Não". That insurer has to be
// located before its EMPRESA and PACOTEINT are read.
void TFormConta::FormActivate()
{
    TDados& d = *Dados();
    if (LeParametro(QStringLiteral("nomeprofint")) == QStringLiteral("S")) DefineOpcao(w_NomeMedico, QStringLiteral("Sim"));
    // While LimparTratamento is "S" the rows are read again and all marked. The print handlers set
    // it to "N", so that showing the window again keeps the user's marks, insurer and company.
    // With "S" and no insurer on the first row, Convenio stays where it is and the company is not
    // changed.
    if (LimparTratamento == QStringLiteral("S")) {
        recarrega();
        Inter2->first();
        const QVariant convenio = formContaValor(Inter2, "CONVENIO");
        if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
        if (!convenio.isNull()) DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {convenio});
        marcaTodas(QStringLiteral("S"));
        const int empresa = formContaValor(DadosConvenios()->Convenio, "EMPRESA").toInt();
        if (!convenio.isNull() && empresa > 0) d.MudaEmpresa(empresa);
    }
    DefineOpcao(w_Pacote, QStringLiteral("Não"));
    if (formContaValor(DadosConvenios()->Convenio, "PACOTEINT").toString() == QStringLiteral("S")) {
        DefineOpcao(w_NomeMedico, QStringLiteral("Não"));
        w_NomeMedico->setEnabled(false);
    } else {
        w_NomeMedico->setEnabled(true);
    }
    w_Data1->setDate(formContaValor(DadosAtendimento()->CPS1, "A_DATAFAT").toDate());
    w_Data2->setDate(QDate::currentDate());
    w_Datas->setVisible(LeParametro(QStringLiteral("OcultarDataCPSIntImp")) != QStringLiteral("S"));

    // The period lock: the account prints in blocks of n days.
    m_diasTrava = 0;
    const QString trava = LeParametro(QStringLiteral("TravaTratDias")).trimmed();
    // A user whose own NTravaTratDias is "S" is exempt from the lock. For the others, "15" gives
    // blocks of 15 days, while an empty text, "0", "-3" or "abc" leaves m_diasTrava at 0.
    if (LeParametroUsuario(QStringLiteral("NTravaTratDias"), QStringLiteral("main")) != QStringLiteral("S") && !trava.isEmpty()) {
        bool ok = false;
        const int n = trava.toInt(&ok);
        // A value that is not a positive whole number locks nothing.
        if (ok && n > 0) m_diasTrava = n;
    }
    const bool travado = m_diasTrava > 0;
    CheckBox3->setVisible(!travado);
    // With the lock the whole account can't be asked for, so CheckBox3 is cleared as well as
    // hidden. CheckBox3Click then enables all four date and time boxes, and therefore has to run
    // before the lines that disable three of them again.
    if (travado) CheckBox3->setChecked(false);
    CheckBox3Click();
    if (travado) {
        w_hora1->setEnabled(false);
        w_hora2->setEnabled(false);
        w_Data2->setEnabled(false);
        w_Data1->setEnabled(true);
        // Called directly because w_Data1 got its date before the lock was known, so the change
        // signal of that moment could not work out the block.
        w_Data1Change();
    }
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}) b->setVisible(!travado);
    // Under the lock the user picks a block by its start date alone: the grid and the four mark
    // buttons are out of reach, and the marks stay as FormActivate left them.
    CheckDBGrid1->setEnabled(!travado);
}

// Works under the period lock and derives the block from its start date. With entry on 1 March and
// blocks of 10 days, the start may be 1, 11 or 21 March: 11 March is 10 days on, 10 % 10 is 0, and
// the end becomes 21 March. 5 March is 4 days on, so the preview button disappears until a valid
// start is chosen.
void TFormConta::w_Data1Change()
{
    if (m_diasTrava <= 0) return;
    db::Query* cps = DadosAtendimento()->CPS1;
    w_Preview->setVisible(true);
    const QDate entrada = formContaValor(cps, "A_DATAFAT").toDate();
    const QDate inicio = w_Data1->date();
    const qint64 dias = entrada.daysTo(inicio);
    if (dias < 0 || dias % m_diasTrava != 0) {
        w_Preview->setVisible(false);
        return;
    }
    const QDate fim = inicio.addDays(m_diasTrava);
    w_Data2->setDate(fim);
    const QVariant saidaV = formContaValor(cps, "DATASAIDA");
    const QDate saida = saidaV.isNull() ? QDate() : saidaV.toDate();
    if (!saida.isValid() || fim != saida) {
        // The first block starts at 00:00 of the entry day and the later ones at 10:01; a block
        // that does not end on the discharge day closes at 09:59 of its end date.
        w_hora1->setText(inicio == entrada ? QStringLiteral("00:00") : QStringLiteral("10:01"));
        w_hora2->setText(QStringLiteral("09:59"));
    } else {
        w_hora2->setText(QStringLiteral("23:59"));
    }
    // A block never runs past the discharge. If the patient left on 18 March, the block from 11 to
    // 21 March is cut to 18 March and ends at the hour of HORASAIDA.
    if (saida.isValid() && fim >= saida) {
        w_Data2->setDate(saida);
        w_hora2->setText(formContaValor(cps, "HORASAIDA").toDateTime().time().toString(QStringLiteral("hh:mm")));
    }
}

// Writes `valor` into MARCADO of every loaded row, and does nothing while Inter2 is closed. The
// window's dates stay as they are, since they follow the marks only through a click in the grid.
void TFormConta::marcaTodas(const QString& valor)
{
    if (!Inter2->active()) return;
    const db::Bookmark b = Inter2->bookmark();
    Inter2->disableControls();
    // The guard also runs when a post throws. It returns to the user's row before the controls are
    // enabled again, so the grid does not show the walk through the rows.
    const auto fim = qScopeGuard([this, b] {
        if (b.valid()) Inter2->gotoBookmark(b);
        Inter2->enableControls();
    });
    for (Inter2->first(); !Inter2->eof(); Inter2->next()) {
        Inter2->edit();
        Inter2->fieldByName(QStringLiteral("MARCADO"))->setValue(valor);
        Inter2->post();
    }
}

// Collects the marked rows in grid order; a null pointer skips that result. `partes` and
// `tratamentos` are appended to, not cleared, and keep duplicates, so two marked parts of one
// treatment give its number twice and both lists match by position. The two "ultimo" values come
// from the last row, marked or not, and stay untouched when there are no rows.
void TFormConta::marcadas(QList<int>* partes, QList<int>* tratamentos, int* ultimoTratamento, int* ultimoConvenio) const
{
    if (!Inter2->active()) return;
    const db::Bookmark b = Inter2->bookmark();
    for (Inter2->first(); !Inter2->eof(); Inter2->next()) {
        if (ultimoTratamento) *ultimoTratamento = formContaValor(Inter2, "TRATAMENTO").toInt();
        if (ultimoConvenio) *ultimoConvenio = formContaValor(Inter2, "CONVENIO").toInt();
        if (formContaValor(Inter2, "MARCADO").toString() != QStringLiteral("S")) continue;
        if (partes) *partes << formContaValor(Inter2, "INTER2NO").toInt();
        if (tratamentos) *tratamentos << formContaValor(Inter2, "TRATAMENTO").toInt();
    }
    if (b.valid()) Inter2->gotoBookmark(b);
}

// After a click on the mark column the period follows the marks: w_Data1 takes the earliest start,
// so marked parts starting on 7 and 3 March give 3 March. With no row marked, both dates become
// today.
void TFormConta::CheckDBGrid1CellClick()
{
    QDate inicio, fim;
    const db::Bookmark b = Inter2->bookmark();
    for (Inter2->first(); !Inter2->eof(); Inter2->next()) {
        if (formContaValor(Inter2, "MARCADO").toString() != QStringLiteral("S")) continue;
        const QDate d = formContaValor(Inter2, "A_DATA").toDate();
        if (d.isValid() && (!inicio.isValid() || d < inicio)) inicio = d;
        const QVariant f = formContaValor(Inter2, "A_DATAFIM");
        if (!f.isNull()) {
            const QDate df = f.toDate();
            if (!fim.isValid() || fim < df) fim = df;
        } else if (fim.isValid() && fim < QDate::currentDate()) {
            fim = QDate::currentDate();
        }
    }
    if (b.valid()) Inter2->gotoBookmark(b);
    w_Data1->setDate(inicio.isValid() ? inicio : QDate::currentDate());
    w_Data2->setDate(fim.isValid() ? fim : QDate::currentDate());
}

void TFormConta::SpeedButton1Click() { marcaTodas(QStringLiteral("S")); }
void TFormConta::SpeedButton2Click() { marcaTodas(QStringLiteral("N")); }

// Marks the parts not yet invoiced. A null FATURANO reads as 0 and so counts as not invoiced, the
// same test by which the grid leaves a row out of the blue ones.
void TFormConta::SpeedButton3Click()
{
    marcaTodas(QStringLiteral("N"));
    const db::Bookmark b = Inter2->bookmark();
    for (Inter2->first(); !Inter2->eof(); Inter2->next()) {
        if (formContaValor(Inter2, "FATURANO").toInt() != 0) continue;
        Inter2->edit();
        Inter2->fieldByName(QStringLiteral("MARCADO"))->setValue(QStringLiteral("S"));
        Inter2->post();
    }
    if (b.valid()) Inter2->gotoBookmark(b);
}

// Marks the parts that lie wholly within the period of the current row. With a current row from 3
// to 8 March, a part from 4 to 7 is marked; one from 2 to 7 starts too early, one from 4 to 9 ends
// too late, and one without an end is passed over.
void TFormConta::SpeedButton4Click()
{
    if (!Inter2->active() || Inter2->isEmpty()) return;
    const QDate a = formContaValor(Inter2, "A_DATA").toDate();
    const QVariant bv = formContaValor(Inter2, "A_DATAFIM");
    marcaTodas(QStringLiteral("N"));
    // A line without an end marks nothing.
    if (bv.isNull()) return;
    const QDate b = bv.toDate();
    const db::Bookmark marca = Inter2->bookmark();
    for (Inter2->first(); !Inter2->eof(); Inter2->next()) {
        const QDate d = formContaValor(Inter2, "A_DATA").toDate();
        const QVariant f = formContaValor(Inter2, "A_DATAFIM");
        if (d < a || f.isNull() || f.toDate() > b) continue;
        Inter2->edit();
        Inter2->fieldByName(QStringLiteral("MARCADO"))->setValue(QStringLiteral("S"));
        Inter2->post();
    }
    if (marca.valid()) Inter2->gotoBookmark(marca);
}

// A ticked CheckBox3 means the whole account, which Opcoes passes on as `tudo`, so the dates and
// hours are closed to editing.
void TFormConta::CheckBox3Click()
{
    const bool livre = !CheckBox3->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{w_Data1, w_Data2, w_hora1, w_hora2}) w->setEnabled(livre);
}

// With everything condensed the professional's name is set to "Não" and locked, so the choice
// can't contradict the condensed print. PacoteClick applies the same rule to the package.
void TFormConta::CondensClick()
{
    const bool tudo = Opcao(w_Condens) == QStringLiteral("Tudo");
    if (tudo) DefineOpcao(w_NomeMedico, QStringLiteral("Não"));
    w_NomeMedico->setEnabled(!tudo);
}

void TFormConta::PacoteClick()
{
    const bool pacote = Opcao(w_Pacote) == QStringLiteral("Sim");
    if (pacote) DefineOpcao(w_NomeMedico, QStringLiteral("Não"));
    w_NomeMedico->setEnabled(!pacote);
}

// An account at cost price is printed with condensed items, so "Sim" is forced and the group stays
// locked while the box is ticked.
void TFormConta::CheckBox4Click()
{
    if (CheckBox4->isChecked()) DefineOpcao(w_Condens, QStringLiteral("Sim"));
    w_Condens->setEnabled(!CheckBox4->isChecked());
}

void TFormConta::CheckBox6Click()
{
    // The units are read at the first tick and kept in the combo, so later ticks need no query.
    // The name is shown and CODIGO is stored as the item's data, which is what Opcoes reads.
    if (CheckBox6->isChecked() && DBLookupComboBox1->count() == 0) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT CODIGO, NOME FROM UNIDADENEGOCIO ORDER BY NOME"));
        q.open();
        for (; !q.eof(); q.next()) DBLookupComboBox1->addItem(q.field(1)->asString(), q.field(0)->value());
        q.close();
    }
    DBLookupComboBox1->setEnabled(CheckBox6->isChecked());
}

// Takes a snapshot of the controls and marks; later changes in the window do not reach it. It
// walks through Inter2 and returns to the same row. Callers must test `partes`, which is empty
// when nothing is marked.
OpcoesConta TFormConta::Opcoes() const
{
    OpcoesConta o;
    o.atendimento = formContaValor(DadosAtendimento()->CPS1, "CODIGOCPS").toInt();
    marcadas(&o.partes, &o.tratamentos);
    o.tudo = CheckBox3->isChecked();
    o.inicio = conta::inicioDoMinuto(w_Data1->date(), w_hora1->text());
    o.fim = conta::fimDoMinuto(w_Data2->date(), w_hora2->text());
    o.cobranca = Opcao(w_Cobranca);
    // Lists the classes the user has unticked, so with every row ticked the text stays empty.
    for (const QChar letra : QLatin1String(ClassesConta))
        if (!ClasseMarcada(letra)) o.classesDesmarcadas += letra;
    o.matMed = ClasseMarcada(QLatin1Char('X'));
    // The business-unit filter with no unit chosen filters nothing.
    if (CheckBox6->isChecked() && DBLookupComboBox1->currentIndex() >= 0)
        o.unidadeNegocio = DBLookupComboBox1->currentData().toInt();
    o.nomeMedico = Opcao(w_NomeMedico) == QStringLiteral("Sim");
    o.condensaProc = Opcao(w_Condens) == QStringLiteral("Sim");
    return o;
}

// Opens the print menu after recording in the database that the linked surgery booking and
// admission request were dealt with. A link that is null or 0 is skipped. The updates are
// committed before the menu appears, so they hold even if the user picks no entry.
void TFormConta::BitBtn1Click()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    const QVariant marcacao = formContaValor(cps, "MARCACAO");
    if (!marcacao.isNull() && marcacao.toInt() != 0) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("UPDATE MARCACIRURGIA SET FEITO = '1' WHERE NUMERO = :NUMERO"));
        q.setParam(QStringLiteral("NUMERO"), marcacao.toInt());
        q.execSQL();
        // The retaining commit saves the update but keeps the transaction open, so the datasets
        // working on TransFatura are not closed by it.
        SGBD()->TransFatura->commitRetaining();
    }
    const QVariant solicita = formContaValor(cps, "SOLICITAINTER");
    if (!solicita.isNull() && solicita.toInt() != 0) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("UPDATE SOLICITAGUIA2 SET STATUS = 5 WHERE INDICE = :INDICE"));
        q.setParam(QStringLiteral("INDICE"), solicita.toInt());
        q.execSQL();
        SGBD()->TransFatura->commitRetaining();
    }
    LimparTratamento = QStringLiteral("N");
    if (Opcao(w_Cobranca) != QStringLiteral("Sim"))
        ui::warning(QStringLiteral("Atenção. \nO Filtro de cobrança está ativo.\nConta não deve ser apresentada ao Paciente"));
    // The menu's corner takes its x from the button and its y from the top of Panel1; both are
    // brought to window coordinates first and then to the screen.
    PopupMenu1->popup(mapToGlobal(QPoint(BitBtn1->mapTo(this, QPoint(0, 0)).x(), Panel1->mapTo(this, QPoint(0, 0)).y())));
}

// Walks through the items of the marked parts that are neither invoiced nor ended, and offers to
// change COBRAR to "H" where DEFPROF4 has a rule in force for that professional and insurer with
// INTER "S". It has to run before the report is built, so that the print sees the answers.
void TFormConta::checaHonorarioIndividual()
{
    db::DataSet* it = DadosInternacao()->Inter3;
    it->close();
    it->setMasterSource(xInter2);
    // Inter3 is borrowed from DadosInternacao and tied to this window's rows for the walk. The
    // guard gives it back its own master and reopens it on every way out, an exception included.
    const auto volta = qScopeGuard([it] {
        it->close();
        it->setMasterSource(DadosInternacao()->xInter2);
        it->open();
    });
    db::Query regra(SGBD()->Fatura, SGBD()->TransFatura);
    regra.setSql(QStringList{QStringLiteral("SELECT INTER, Inicio, Fim"), QStringLiteral("From DEFPROF4"),
                             QStringLiteral("WHERE A_MEDICOS=:A_MEDICOS AND CONVENIO=:CONVENIO")});
    const db::Bookmark b = Inter2->bookmark();
    for (Inter2->first(); !Inter2->eof(); Inter2->next()) {
        if (formContaValor(Inter2, "MARCADO").toString() != QStringLiteral("S")) continue;
        if (formContaValor(Inter2, "FATURANO").toInt() != 0 || !formContaValor(Inter2, "A_DATAFIM").isNull()) continue;
        if (!it->active()) it->open();
        for (it->first(); !it->eof(); it->next()) {
            // An item already at "H" is not asked about again at the next preview.
            if (formContaValor(it, "COBRAR").toString() == QStringLiteral("H")) continue;
            regra.close();
            regra.setParam(QStringLiteral("A_MEDICOS"), formContaValor(it, "A_MEDICOS"));
            regra.setParam(QStringLiteral("CONVENIO"), formContaValor(Inter2, "CONVENIO"));
            regra.open();
            if (regra.isEmpty()) continue;
            // The item's date is compared at midnight, and a null bound leaves that side open.
            // With INICIO on 1 May and FIM null, an item of 30 April is passed over and one of 1
            // May or later goes on to the INTER test.
            const QDateTime dia(formContaValor(it, "A_DATA").toDate(), QTime(0, 0));
            const QVariant ini = regra.fieldByName(QStringLiteral("INICIO"))->value();
            const QVariant fim = regra.fieldByName(QStringLiteral("FIM"))->value();
            if (!ini.isNull() && dia < ini.toDateTime()) continue;
            if (!fim.isNull() && dia > fim.toDateTime()) continue;
            if (regra.fieldByName(QStringLiteral("INTER"))->asString() != QStringLiteral("S")) continue;
            const QString texto =
                QStringLiteral("Favor emitir Guia de Honorário Individual para o Profissinal abaixo:\nTratamento: ") +
                formContaValor(Inter2, "NOME").toString() + QStringLiteral("\nProfissional: ") +
                formContaValor(it, "A_MEDICOS").toString() + QStringLiteral(" - ") + formContaValor(it, "A_NOME1").toString() +
                QStringLiteral("\nProcedimento: ") + formContaValor(it, "CODIGOAMB").toString() + QStringLiteral(" - ") +
                formContaValor(it, "A_NOME").toString() +
                QStringLiteral("\nDeseja trocar item da conta, para ser cobrando pelo Profissional?");
            if (ui::showMessage(ui::MsgKind::Warning, texto, ui::Buttons::YesNo) == ui::Answer::Yes) {
                const db::Bookmark item = it->bookmark();
                // The grid's rule takes only "S" and "N" from the user; the
                // professional's charge is set by this check alone.
                db::Field* cobrar = it->fieldByName(QStringLiteral("COBRAR"));
                // `regraCobrar` is declared before the guard and so outlives it, which the guard's
                // reference needs. The field's own rule comes back even when the post throws;
                // otherwise the user could go on to type other values.
                auto regraCobrar = cobrar->onValidate.replace(nullptr);
                const auto devolve = qScopeGuard([cobrar, &regraCobrar] { (void)cobrar->onValidate.replace(std::move(regraCobrar)); });
                it->edit();
                cobrar->setValue(QStringLiteral("H"));
                it->post();
                if (item.valid()) it->gotoBookmark(item);
            }
        }
        regra.close();
    }
    if (b.valid()) Inter2->gotoBookmark(b);
}

// Builds the account from the current choices and sends it out. Items are checked and Inter4 is
// reopened before Opcoes is read. Without a marked part it stops with a message, and no report is
// made.
void TFormConta::w_PreviewClick()
{
    const QVariant marcacao = formContaValor(DadosAtendimento()->CPS1, "MARCACAO");
    if (!marcacao.isNull() && marcacao.toInt() != 0) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // IS DISTINCT FROM also matches a null FEITO, which a plain <> would miss. A booking
        // already done changes no row, so repeated previews commit nothing.
        q.setSql(QStringLiteral("UPDATE MARCACIRURGIA SET FEITO = '1' WHERE NUMERO = :NUMERO AND FEITO IS DISTINCT FROM '1'"));
        q.setParam(QStringLiteral("NUMERO"), marcacao.toInt());
        if (q.execSQL() > 0) SGBD()->TransFatura->commitRetaining();
    }
    checaHonorarioIndividual();
    LimparTratamento = QStringLiteral("N");
    DadosInternacao()->Inter4->close();
    DadosInternacao()->Inter4->open();
    const OpcoesConta o = Opcoes();
    if (o.partes.isEmpty()) {
        ui::information(QStringLiteral("Primeiro é necessário selecionar um tratamento"));
        return;
    }
    auto ficha = std::make_unique<TFicha_Interna2>();
    TFicha_Interna2& f = *ficha;
    f.w_Datax1 = w_Data1->date().toString(QStringLiteral("dd/MM/yyyy"));
    f.w_Datax2 = w_Data2->date().toString(QStringLiteral("dd/MM/yyyy"));
    f.w_TipoAtend = TipoAtendConta;
    f.imprimeData = !w_ImprimeData->isVisible() ? true : Opcao(w_ImprimeData) == QStringLiteral("Sim");
    f.auditoria = Auditoria->isChecked();
    f.matMed = o.matMed;
    f.transferencia = Opcao(w_Transf) == QStringLiteral("Sim");
    f.w_TpConta = Opcao(w_TipodeConta) == QStringLiteral("Normal") ? QStringLiteral("* Normal") : QStringLiteral("* Simpl.");
    const QString condens = Opcao(w_Condens);
    f.w_Condensa = condens == QStringLiteral("Sim")    ? QStringLiteral("* Itens Condensados")
                   : condens == QStringLiteral("Tudo") ? QStringLiteral("* Tudo Condensado")
                                                       : QString();
    f.w_Condensa1 = Opcao(w_Condens1) == QStringLiteral("Sim") ? QStringLiteral("* Itens Condensados") : QString();
    f.w_TPPacote = Opcao(w_Pacote) == QStringLiteral("Sim") ? QStringLiteral("Pacote") : QString();
    f.custo = CheckBox4->isChecked();
    f.w_Custo2 = f.custo ? QStringLiteral("Preço de Custo") : QString();
    f.Prepara(o);
    // This Inter2 belongs to the TFicha_Interna2, not to the window's grid. It is opened after
    // Prepara has received the choices.
    f.Inter2->open();

    // The request is taken out before it is used, so it applies to this report alone. "prepare"
    // shows nothing and moves the filled form into ContaPreparada, which then owns it; another
    // text is the name of the PDF file.
    const QString pedido = SalvarArquivo;
    SalvarArquivo.clear();
    if (pedido == QStringLiteral("prepare")) {
        ContaPreparada = std::move(ficha);
        return;
    }
    // The report belongs to `ficha`, which is destroyed when this method returns, so a replacement
    // for `mostra` must not keep a reference to it.
    saida(f.QuickRep1(), CheckBox2->isChecked(), true, pedido);
}

// Hands over the requested file name and empties SalvarArquivo in one step, so a second call
// returns an empty text.
QString TFormConta::tomaArquivo()
{
    QString arquivo;
    std::swap(arquivo, SalvarArquivo);
    return arquivo;
}

// A file name wins over screen and printer, provided the caller allows PDF. If the export fails,
// the error is shown and the report is not sent elsewhere. Without a file, `direto` chooses
// printing over the preview, and an empty `mostra` produces no output.
void TFormConta::saida(report::Report& r, bool direto, bool pdfPermitido, const QString& arquivo)
{
    if (pdfPermitido && !arquivo.isEmpty()) {
        QString erro;
        if (!ExportaPDF(r, arquivo, &erro)) ui::error(erro);
        return;
    }
    if (mostra) mostra(r, direto);
}
