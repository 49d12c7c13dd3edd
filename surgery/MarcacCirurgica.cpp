/*
 * Runs the window where surgeries are booked: a surgeon and a day are chosen, the day's bookings
 * are listed, and the current one is edited in bound boxes. Choosing a surgeon ends in
 * w_MedicosClick, which marks the month's days and passes on to w_DataClick; that checks for a
 * holiday and loads through recarregaDia. m_chaveMedico and m_chaveData hold the surgeon and day
 * of the loaded rows, and later steps compare the screen with them to decide whether to reload.
 * Boxes that are not bound write through escreve, which puts the record in edit first, and
 * mostraRegistro paints them back from the record. The data sets belong to m_reg, so montaDados
 * must run before the controls and grids are wired.
 */
#include "surgery/MarcacCirurgica.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextCharFormat>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <utility>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaCID.h"
#include "lookups/ConsultaConvenio.h"
#include "lookups/ConsultaFor.h"
#include "lookups/ConsultaMatMed2.h"
#include "lookups/ConsultaProc.h"
#include "patients/ConsultaAPac.h"
#include "patients/ConsultaListaPac.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/ComboWidth.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageScroll.h"
#include "platform/ui/WindowRegistry.h"
#include "surgery/MarcaCirurgia.h"
#include "ui_MarcacCirurgica.h"

namespace {

// The day before which no booking is made (the calendar's date not chosen).
const QDate kMccPrimeiroDia(2002, 12, 31);

// The procedure edits: code, group and the field pair they write.
struct MccProcedimento {
    // Field that takes the procedure code chosen in TConsultaProc.
    const char* codigo;
    // Field that takes the procedure's group, written only while m_gruposSus is on.
    const char* grupo;
};
// The position in this table is the par given to procuraProcedimento. Position 0 is the pair
// without a digit, and positions 1 to 4 match the digit that ends the field and box names, so the
// order must not change.
const MccProcedimento kMccProcedimentos[] = {
    {"CODIGOAMB", "GRUPOSUS"}, {"CODIGOAMB1", "GRUPOSUS1"}, {"CODIGOAMB2", "GRUPOSUS2"}, {"CODIGOAMB3", "GRUPOSUS3"}, {"CODIGOAMB4", "GRUPOSUS4"},
};

// Monday comes first so that QDate::dayOfWeek() - 1 is the index: Monday is 1 and gives SEGUNDA,
// Sunday is 7 and gives DOMINGO. With "5" or "5T" added these become column names of MEDICOS and
// also the object names of line edits on the form.
const char* const kMccDias[] = {"SEGUNDA", "TERCA", "QUARTA", "QUINTA", "SEXTA", "SABADO", "DOMINGO"};

// The colour of a status in the grid (the status column's picture).
QColor mccCorStatus(const QString& feito)
{
    // Statuses are compared as text because one of them is a letter. Two values can share a
    // colour, so the character drawn over the disc is what tells them apart.
    if (feito == QLatin1String("8") || feito == QLatin1String("4")) return QColor(0, 128, 0);
    if (feito == QLatin1String("1") || feito == QLatin1String("5")) return QColor(220, 120, 0);
    if (feito == QLatin1String("2") || feito == QLatin1String("6")) return QColor(60, 60, 60);
    if (feito == QLatin1String("7")) return QColor(200, 0, 0);
    if (feito == QLatin1String("9") || feito == QLatin1String("A")) return QColor(0, 90, 200);
    // A status without a colour of its own, "3" for example, ends up here.
    return QColor(120, 120, 200);
}

// The hour columns may arrive as a time or as a date with a time, and both are reduced to the time
// of day. The callers test for null first, since a null would give an invalid time.
QTime mccHora(const QVariant& v) { return v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time(); }

}  // namespace

TMarcacCirurgica::TMarcacCirurgica(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TMarcacCirurgica>())
{
    m_ui->setupUi(this);
    // The transaction must exist before m_reg and the queries, because they are handed its pointer
    // when they are created.
    m_trans = std::make_unique<db::Transaction>(SGBD()->Fatura);
    m_reg = new TMarcaCirurgia(SGBD()->Fatura, m_trans.get(), this);
    // The order matters: ligaControles and ligaGrades connect the data sources that montaDados
    // creates, and ligaControles calls the mostraGruposSus callback that montaDados installs.
    montaDados();
    ligaControles();
    ligaGrades();
    ligaStatus();
    m_ui->w_Data->setSelectedDate(QDate::currentDate());
    // Starts equal to the calendar's day. The first load is not skipped because of it, since
    // w_DataClick also requires MarcaCir to be active before it returns early.
    m_chaveData = QDate::currentDate();
    m_ui->PageControl1->setCurrentIndex(0);
    m_ui->PageControl2->setCurrentIndex(0);
    // The detail's pages scroll inside the window on a small screen.
    ui::scrollTabPages(m_ui->PageControl2);
    PoeFiguraOpcional(m_ui->w_Incluir, QStringLiteral("Incluir.bmp"));
    PoeFiguraOpcional(m_ui->w_Post, QStringLiteral("Gravar.bmp"));
    PoeFiguraOpcional(m_ui->w_Cancelar, QStringLiteral("Cancelar.bmp"));
    if (Dados()) {
        for (ui::DBGrid* g : {m_ui->DBGrid1, m_ui->DBGrid2, m_ui->DBGrid3, m_ui->GridMatMed}) {
            // An invalid colour means none was configured, and the grid then keeps its own.
            if (Dados()->CorDBGridTit.isValid()) g->setTitleColor(Dados()->CorDBGridTit);
            if (Dados()->CorDBGrid.isValid()) g->setOddRowColor(Dados()->CorDBGrid);
        }
        if (Dados()->CorTitulo.isValid())
            for (QWidget* t : {static_cast<QWidget*>(m_ui->PanelTitulo), static_cast<QWidget*>(m_ui->PanelMapa)}) {
                t->setAutoFillBackground(true);
                QPalette p = t->palette();
                // Text colour depends on the lightness of the background, from 0 to 255: below 128
                // the title is written in white, from 128 up in black.
                p.setColor(QPalette::Window, Dados()->CorTitulo);
                // The title reads on its colour.
                p.setColor(QPalette::WindowText, Dados()->CorTitulo.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black));
                t->setPalette(p);
            }
    }
    // The installation with one insurer neither shows nor asks for it.
    db::Query q(SGBD()->Fatura, m_trans.get());
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM CONVENIO"));
    q.open();
    // A count of zero or one both lead to the single insurer layout. m_umConvenio must be set
    // before the grid columns are built, because ligaGrades reads it for their visibility.
    if (q.field(0)->asInteger() < 2) {
        m_umConvenio = true;
        ligaGrades();
        for (QWidget* w : {static_cast<QWidget*>(m_ui->LabelConv), static_cast<QWidget*>(m_ui->w_CONVENIO),
                           static_cast<QWidget*>(m_ui->w_NomeConvenio), static_cast<QWidget*>(m_ui->SpeedButton13)})
            w->hide();
    }
    // The surgical agenda of every surgeon, when the installation has it.
    if (const ui::WindowRegistry::Factory fabrica = ui::windowRegistry().factory(QStringLiteral("TAgendaCirurgica"))) {
        // The widget comes from the registered factory and is placed in the layout, which makes
        // the layout's widget its parent, so it is destroyed with the window.
        QWidget* agenda = fabrica();
        agenda->setObjectName(QStringLiteral("AgendaCirurgica1"));
        m_ui->LayoutTela3->addWidget(agenda);
        if (auto* grade = agenda->findChild<QTableView*>())
            connect(grade, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { AgendaCirurgica1DbGrid1DblClick(); }));
        // Its seventh column is the insurer's.
        if (m_umConvenio)
            if (auto* grade = agenda->findChild<QTableView*>()) grade->setColumnHidden(6, true);
    } else {
        // Without a registered agenda the third tab would be an empty page, so it is hidden. Its
        // index is kept, and the other tabs do not shift.
        m_ui->PageControl1->setTabVisible(2, false);
    }
    // The surgeon list has to be filled before the user's own surgeon is looked up in it further
    // down.
    carregaListas();
    montaComandos();
    // The professional linked to the user, unless the user is of the nursing.
    db::Query u(SGBD()->Fatura, m_trans.get());
    u.setSql(QStringLiteral("SELECT MEDICO, FUNCAO FROM USUARIOS WHERE CODIGO = :CODIGO"));
    u.setParam(QStringLiteral("CODIGO"), TMarcaCirurgia::usuario());
    u.open();
    // The link is used only when MEDICO is filled and FUNCAO does not begin with ENF, whatever its
    // case. An empty FUNCAO passes the test, so such a user still gets the linked surgeon.
    if (!u.isEmpty() && !u.field(0)->isNull() && !u.field(1)->asString().trimmed().toUpper().startsWith(QLatin1String("ENF"))) {
        m_ui->w_Codigo->setText(u.field(0)->asString());
        // Setting the index in code does not send activated, so nothing is loaded yet. showEvent
        // sees that the chosen surgeon differs from m_chaveMedico and does the load when the
        // window appears.
        const int i = m_ui->w_Medicos->findData(u.field(0)->asInteger());
        if (i >= 0) m_ui->w_Medicos->setCurrentIndex(i);
    }
    // No state notice has necessarily come by now, so the buttons are put in line with the data
    // set by hand.
    estadoMudou();
}

TMarcacCirurgica::~TMarcacCirurgica()
{
    // The datasets go after the controls: nothing of the window hears them go.
    for (db::DataSource* s : {DataSource, m_dsMatMed, m_dsMapa, m_dsProfissionais}) s->disconnect(this);
    // Nor its controls: the edit with the focus is left as the window goes,
    // and its exit step must not run on a window half gone.
    for (QWidget* w : findChildren<QWidget*>()) w->disconnect(this);
    // Deleted here although it is a child of the window: children go in the base destructor, after
    // the members, and by then m_trans, whose pointer m_reg was given, would already be destroyed.
    delete m_reg;
    m_reg = nullptr;
}

// Creates the data sources and the window's own queries, then gives m_reg the callbacks through
// which it asks the window for its state or moves the focus. Nothing is opened here; carregaListas
// and w_MedicosClick do that.
void TMarcacCirurgica::montaDados()
{
    DataSource = new db::DataSource(this);
    DataSource->setObjectName(QStringLiteral("DataSource"));
    DataSource->setDataSet(m_reg->MarcaCir);
    m_dsMatMed = new db::DataSource(this);
    m_dsMatMed->setDataSet(m_reg->matmed);
    m_dsMapa = new db::DataSource(this);
    m_dsMapa->setDataSet(m_reg->MapaSalas);
    // Surgeons who can be booked, active and with INTER = 'S'. The columns are read by position
    // elsewhere: 0 is the code, 1 the name, 2 and 3 the group and its name, so a new column
    // belongs at the end.
    Medicos = new db::Query(SGBD()->Fatura, m_trans.get(), this);
    Medicos->setSql(QStringList{QStringLiteral("SELECT M.A_MEDICOS, M.A_NOME, M.A_GRUPOM, G.A_NOMEGRUPO FROM MEDICOS M"),
                                QStringLiteral("LEFT JOIN GRUPOMED G ON (G.A_GRUPOM = M.A_GRUPOM)"),
                                QStringLiteral("WHERE M.ATIVO = 'S' AND M.INTER = 'S'"), QStringLiteral("ORDER BY M.A_NOME")});
    // The hour columns run Monday to Saturday for "5", then the same days for "5T", with both
    // Sunday columns after them. DBGrid2 shows them in this same order.
    QStringList colunas{QStringLiteral("E.NOME AS ESPECIALIDADE"), QStringLiteral("M.A_NOME"), QStringLiteral("M.A_MEDICOS")};
    for (const char* d : kMccDias)
        if (QLatin1String(d) != QLatin1String("DOMINGO")) colunas << QStringLiteral("M.") + QLatin1String(d) + QStringLiteral("5");
    for (const char* d : kMccDias)
        if (QLatin1String(d) != QLatin1String("DOMINGO")) colunas << QStringLiteral("M.") + QLatin1String(d) + QStringLiteral("5T");
    colunas << QStringLiteral("M.DOMINGO5") << QStringLiteral("M.DOMINGO5T") << QStringLiteral("M.TELEFONE1") << QStringLiteral("M.OBSERVACAO");
    // This list filters by AGENDA, AMB and LAUDO, not by INTER as Medicos does. A professional
    // shown here may therefore be missing from w_Medicos, which is why DBGrid2DblClick looks the
    // code up before using it.
    Profissionais = new db::Query(SGBD()->Fatura, m_trans.get(), this);
    // Line 3 is the order a column title chooses.
    Profissionais->setSql(QStringList{QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM MEDICOS M"),
                                      QStringLiteral("LEFT JOIN ESPECIALIDADE E ON (E.CODESP = M.ESPECIAL)"),
                                      QStringLiteral("WHERE M.ATIVO = 'S' AND (M.AGENDA IS NULL OR M.AGENDA = 'S') AND (M.AMB = 'S' OR M.LAUDO = 'S')"),
                                      QStringLiteral("ORDER BY M.A_NOME ASC")});
    for (const char* d : kMccDias) {
        // The columns are declared before the query is opened so that the display format is
        // already on them when the grid shows the values.
        Profissionais->addField(QLatin1String(d) + QStringLiteral("5"))->displayFormat = QStringLiteral("hh:mm");
        Profissionais->addField(QLatin1String(d) + QStringLiteral("5T"))->displayFormat = QStringLiteral("hh:mm");
    }
    m_dsProfissionais = new db::DataSource(this);
    m_dsProfissionais->setDataSet(Profissionais);
    // Reads one surgeon's fourteen hour columns. Only the MEDICO parameter changes between uses,
    // so w_MedicosClick closes it, sets the parameter and opens it again.
    Horario = new db::Query(SGBD()->Fatura, m_trans.get(), this);
    // One prepared query serves each day clicked. w_DataClick gives it DIA and closes it as soon
    // as the row has been read.
    m_feriado = new db::Query(SGBD()->Fatura, m_trans.get(), this);
    m_feriado->setSql(QStringLiteral("SELECT A_NOME, MENSAGEM FROM FERIADO WHERE A_DATA = :DIA"));
    QStringList horas;
    for (const char* d : kMccDias) horas << QLatin1String(d) + QStringLiteral("5") << QLatin1String(d) + QStringLiteral("5T");
    Horario->setSql(QStringLiteral("SELECT ") + horas.join(QStringLiteral(", ")) + QStringLiteral(" FROM MEDICOS WHERE A_MEDICOS = :MEDICO"));

    // Gives m_reg the name of the field under the grid's cursor, or an empty text when no cell is
    // current, so that m_reg needs no knowledge of the widgets.
    m_reg->colunaGrade = [this] {
        const QModelIndex i = m_ui->DBGrid1->currentIndex();
        db::Field* f = i.isValid() ? m_ui->DBGrid1->dataModel()->columnField(i.column()) : nullptr;
        return f ? f->fieldName() : QString();
    };
    // An empty box or text that is not a number gives 0, which stands for no surgeon throughout
    // the window.
    m_reg->medicoJanela = [this] { return m_ui->w_Codigo->text().trimmed().toInt(); };
    // Besides showing or hiding the boxes it keeps the choice in m_gruposSus, which
    // procuraProcedimento reads to decide whether the group is written along with the code.
    m_reg->mostraGruposSus = [this](bool mostra) {
        m_gruposSus = mostra;
        for (QWidget* w : {static_cast<QWidget*>(m_ui->w_GrupoSUS), static_cast<QWidget*>(m_ui->w_GrupoSUS1),
                           static_cast<QWidget*>(m_ui->w_GrupoSUS2), static_cast<QWidget*>(m_ui->w_GrupoSUS3),
                           static_cast<QWidget*>(m_ui->w_GrupoSUS4)})
            w->setVisible(mostra);
    };
    // The page must be brought to the front before the focus is set, because a box on a hidden
    // page cannot receive the keyboard.
    m_reg->focaHora = [this] {
        m_ui->PageControl2->setCurrentIndex(0);
        m_ui->w_HORA->setFocus();
        m_ui->w_HORA->home(false);
    };
    m_reg->focaMotivo = [this] {
        m_ui->PageControl2->setCurrentIndex(0);
        m_ui->w_MotivoCancelamento->setFocus();
    };
}

void TMarcacCirurgica::ligaControles()
{
    // One row for each single-line box: the box, its field and its edit mask. A box added to the
    // form is bound by adding its row here, with nullptr when it needs no mask of its own.
    const struct {
        ui::DBEdit* edit;
        const char* campo;
        const char* mascara;
    } edits[] = {
        {m_ui->w_DATA, "DATA", "!99/99/9999;1;_"},      {m_ui->w_HORA, "HORA", "!90:00;1;_"},
        {m_ui->w_HORA1, "HORA1", "!90:00;1;_"},         {m_ui->w_HORA2, "HORA2", "!90:00;1;_"},
        {m_ui->w_PREVISAOFIM, "PREVISAOFIM", "!90:00;1;_"},
        {m_ui->w_CONVENIO, "CONVENIO", nullptr},        {m_ui->w_NomeConvenio, "A_NOME", nullptr},
        {m_ui->w_CODIGOPAC, "CODIGOPAC", nullptr},      {m_ui->w_PACIENTE, "PACIENTE", nullptr},
        {m_ui->w_TELEFONE, "TELEFONE", nullptr},
        {m_ui->w_GrupoSUS, "GRUPOSUS", nullptr},
        {m_ui->w_GrupoSUS1, "GRUPOSUS1", nullptr},      {m_ui->w_GrupoSUS2, "GRUPOSUS2", nullptr},
        {m_ui->w_GrupoSUS3, "GRUPOSUS3", nullptr},      {m_ui->w_GrupoSUS4, "GRUPOSUS4", nullptr},
        {m_ui->w_CODIGOAMB, "CODIGOAMB", "99\\.99\\.999\\-9;0;_"},   {m_ui->w_CODIGOAMB1, "CODIGOAMB1", "99\\.99\\.999\\-9;0;_"},
        {m_ui->w_CODIGOAMB2, "CODIGOAMB2", "99\\.99\\.999\\-9;0;_"}, {m_ui->w_CODIGOAMB3, "CODIGOAMB3", "99\\.99\\.999\\-9;0;_"},
        {m_ui->w_CODIGOAMB4, "CODIGOAMB4", "99\\.99\\.999\\-9;0;_"},
        {m_ui->w_ANESTESIA, "ANESTESIA", nullptr},
        {m_ui->w_ESPECIALIDADE, "ESPECIALIDADE", nullptr}, {m_ui->w_NomeEspecialidade, "NOME", nullptr},
        {m_ui->w_SALA, "SALA", nullptr},                {m_ui->w_CID, "CID", "!>L009;0;_"},
        {m_ui->w_DESCR, "DESCR", nullptr},
        {m_ui->w_SOLICITAGUIA, "SOLICITAGUIA", nullptr}, {m_ui->w_CODIGOCPS, "CODIGOCPS", nullptr},
    };
    // The phone box takes the phone mask from the binder, landline or mobile.
    for (const auto& e : edits) {
        LigaCaixa(e.edit, DataSource, QLatin1String(e.campo));
        // Runs after LigaCaixa, and only for a row that has a mask. Setting an empty one would
        // undo the mask the binder may have given, as with the phone.
        if (e.mascara) e.edit->setEditMask(QString::fromLatin1(e.mascara));
    }
    // The observation and the OPME, longer than a line of the form, wrap
    // on two lines and read whole; each takes no more than its column.
    for (auto [memo, campo] : {std::pair{m_ui->w_OBSERVACAO, "OBSERVACAO"}, std::pair{m_ui->w_OPE, "OPE"}}) {
        memo->setPlainField(true);
        memo->setShownLines(2);
        memo->setDataSource(DataSource);
        memo->setDataField(QLatin1String(campo));
    }
    // Each procedure's name, as long as a line of the form and more, wraps
    // on the lines its column takes at full length, on a row of its own.
    for (auto [nome, campo] : {std::pair{m_ui->w_SERV_1, "SERV_1"}, std::pair{m_ui->w_SERV_2, "SERV_2"}, std::pair{m_ui->w_SERV_3, "SERV_3"},
                               std::pair{m_ui->w_SERV_4, "SERV_4"}, std::pair{m_ui->w_SERV_5, "SERV_5"}}) {
        nome->setPlainField(true);
        nome->setReadOnly(true);
        nome->setDataSource(DataSource);
        nome->setDataField(QLatin1String(campo));
        nome->setLinesForColumn();
    }
    m_ui->w_ANOTACOES->setPlainField(true);
    m_ui->w_ANOTACOES->setDataSource(DataSource);
    m_ui->w_ANOTACOES->setDataField(QStringLiteral("ANOTACOES"));
    // The group boxes start hidden. showEvent shows them later if the active company's TIPOEMPRESA
    // is 3.
    m_reg->mostraGruposSus(false);

    // Check boxes: "S" ticked, "N" not.
    const struct {
        QCheckBox* caixa;
        const char* campo;
    } caixas[] = {{m_ui->w_RESERVASANGUE, "RESERVASANGUE"}, {m_ui->w_RESERVAUTI, "RESERVAUTI"}, {m_ui->w_BIOPSIACONG, "BIOPSIACONG"},
                  {m_ui->w_ORTESE, "ORTESE"},               {m_ui->w_PROTESE, "PROTESE"},       {m_ui->w_ARCOC, "ARCOC"}};
    for (const auto& c : caixas) {
        // The lambda below outlives this table, so it captures copies of the pointers. The field
        // name points to a string literal, which stays valid after the table is gone.
        QCheckBox* caixa = c.caixa;
        const char* campo = c.campo;
        // A message naming the field calls it by the box's text, and so for the lists below.
        ui::markFieldControl(caixa, DataSource, QLatin1String(campo));
        // Qt has already turned the box when clicked arrives. It is turned back first, so that a
        // write that does not go through leaves the old tick. For example, a click on an empty box
        // gives marcado true, the tick is removed, "S" is written, and mostraRegistro ticks it
        // again from the field.
        connect(caixa, &QCheckBox::clicked, this, [this, caixa, campo](bool marcado) {
            ui::guarded([&] {
                const QSignalBlocker b(caixa);
                caixa->setChecked(!marcado);
                escreve(campo, marcado ? QStringLiteral("S") : QStringLiteral("N"));
            })();
            // Stands outside the guarded call so that it also runs when the write failed, and the
            // box then returns to what the record holds.
            mostraRegistro();
        });
    }
    // The button ids are the values stored in TIPOACOM and TIPOCIRURGIA, so the click handler
    // writes the id as it is and mostraRegistro finds the button by the field's text.
    m_acomodacao = new QButtonGroup(this);
    m_acomodacao->addButton(m_ui->w_TIPOACOM_1, 1);
    m_acomodacao->addButton(m_ui->w_TIPOACOM_2, 2);
    m_acomodacao->addButton(m_ui->w_TIPOACOM_3, 3);
    m_tipoCirurgia = new QButtonGroup(this);
    m_tipoCirurgia->addButton(m_ui->DBRadioGroup2_1, 1);
    m_tipoCirurgia->addButton(m_ui->DBRadioGroup2_2, 2);
    for (auto [grupo, campo] : {std::pair{m_acomodacao, "TIPOACOM"}, std::pair{m_tipoCirurgia, "TIPOCIRURGIA"}}) {
        // A structured binding cannot be captured by a lambda in C++17, so the name goes through
        // an ordinary variable.
        const char* c = campo;
        connect(grupo, &QButtonGroup::idClicked, this, [this, c](int id) {
            ui::guarded([&] { escreve(c, QString::number(id)); })();
            mostraRegistro();
        });
    }
    // The wound class: the first character of the choice.
    m_ui->w_ESTADOCIR->addItems({QString(), QStringLiteral("1 - Limpa"), QStringLiteral("2 - Potencialmente Contaminada"),
                                 QStringLiteral("3 - Contaminada"), QStringLiteral("4 - Infectada")});
    // The index is the stored value, since the blank entry takes place 0. Choosing "3 -
    // Contaminada" gives index 3 and writes "3"; the blank entry writes null. Inserting or
    // reordering entries would change what is saved.
    connect(m_ui->w_ESTADOCIR, &QComboBox::activated, this, [this](int i) {
        ui::guarded([&] { escreve("ESTADOCIR", i <= 0 ? QVariant() : QVariant(QString::number(i))); })();
        mostraRegistro();
    });
    ui::markFieldControl(m_ui->w_ESTADOCIR, DataSource, QStringLiteral("ESTADOCIR"));
    // Wires a list whose entries carry the key of the chosen row as item data. The activated
    // signal comes only from the user, so mostraRegistro can move the index without writing to the
    // record.
    const auto comboChave = [this](QComboBox* combo, const char* campo) {
        ui::markFieldControl(combo, DataSource, QLatin1String(campo));
        connect(combo, &QComboBox::activated, this, [this, combo, campo](int i) {
            ui::guarded([&] {
                const QVariant v = combo->itemData(i);
                // The blank entry has null data, and an empty key is treated the same way, so the
                // field is cleared to null instead of holding an empty text.
                escreve(campo, v.isNull() || v.toString().isEmpty() ? QVariant() : v);
            })();
            mostraRegistro();
        });
    };
    comboChave(m_ui->w_MotivoCancelamento, "MOTIVOCANCELA");
    comboChave(m_ui->w_Salas, "SALA");
    comboChave(m_ui->w_Leito, "A_LEITO");
    comboChave(m_ui->w_Ala, "A_ALA");

    // The items are opened only in browse state, so a notice that arrives while the booking is
    // being edited does not reopen the list under the user. On another page nothing is read; the
    // page change further down opens them when needed.
    connect(DataSource, &db::DataSource::recordChanged, this, [this] {
        mostraRegistro();
        // The OPME items follow the booking while their page shows.
        if (m_reg->MarcaCir->state() == db::State::Browse && m_ui->PageControl2->currentWidget() == m_ui->TabSheet4)
            ui::guarded([this] { m_reg->abreMatMed(); })();
    });
    // A change in one field can alter other controls: a new FEITO, for instance, decides whether
    // the reason list is enabled.
    connect(DataSource, &db::DataSource::fieldChanged, this, [this] { mostraRegistro(); });
    // A record notice follows the state and layout notices of an opening or
    // a move: the controls are shown once, by it.
    connect(DataSource, &db::DataSource::stateChanged, this, [this] { estadoMudou(); });
    // Nor while a day is read with its notices held: its release tells the
    // record once the day's rows are in.
    connect(DataSource, &db::DataSource::stateChangedForControls, this, [this] { mostraRegistro(); });
    connect(DataSource, &db::DataSource::layoutChangedForControls, this, [this] { mostraRegistro(); });

    // The professional and the day.
    connect(m_ui->w_Codigo, &QLineEdit::editingFinished, this, ui::guarded([this] { w_CodigoExit(); }));
    // The surgeon chosen reads whole at the length of his name.
    ui::fitWidestItem(m_ui->w_Medicos);
    // Only a choice by the user gets here. Code that sets the index itself must call
    // w_MedicosClick when it wants the bookings loaded.
    connect(m_ui->w_Medicos, &QComboBox::activated, this, ui::guarded([this] { w_MedicosClick(); }));
    connect(m_ui->w_Data, &QCalendarWidget::selectionChanged, this, ui::guarded([this] { w_DataClick(); }));
    // Another month needs new bold days, and w_MedicosClick works them out from the month on show.
    // The bookings stay as they are, because it ends in w_DataClick, which returns early while day
    // and surgeon are unchanged.
    connect(m_ui->w_Data, &QCalendarWidget::currentPageChanged, this, ui::guarded([this] {
                if (medicoEscolhido() > 0 && !m_mostrando) w_MedicosClick();
            }));
    // The ticked shifts decide which weekdays count as working days, so the month is marked again.
    // With no surgeon chosen there is nothing to mark.
    for (QCheckBox* c : {m_ui->CheckBox3, m_ui->CheckBox4})
        connect(c, &QCheckBox::clicked, this, ui::guarded([this] {
                    if (medicoEscolhido() > 0) w_MedicosClick();
                }));

    // Buttons and their keys.
    connect(m_ui->w_Incluir, &QPushButton::clicked, this, ui::guarded([this] { ActIncluirExecute(); }));
    connect(m_ui->w_Post, &QPushButton::clicked, this, ui::guarded([this] { ActGravarExecute(); }));
    connect(m_ui->w_Cancelar, &QPushButton::clicked, this, ui::guarded([this] { ActCancelarExecute(); }));
    // The actions and their keys, over the whole window.
    const auto acao = [this](const char* nome, const char* dica, const QKeySequence& tecla, QPushButton* botao) {
        auto* a = new QAction(QString::fromUtf8(dica), this);
        a->setObjectName(QLatin1String(nome));
        a->setShortcut(tecla);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        // The key goes through the button's own click, so it takes the same guarded path as the
        // mouse, and a disabled button also stops its key.
        connect(a, &QAction::triggered, botao, [botao] {
            if (botao->isEnabled()) botao->click();
        });
        botao->setToolTip(QString::fromUtf8(dica));
        return a;
    };
    m_actIncluir = acao("ActIncluir", "Incluir", QKeySequence(QStringLiteral("Ctrl+N")), m_ui->w_Incluir);
    m_actGravar = acao("ActGravar", "Gravar", QKeySequence(QStringLiteral("Ctrl+G")), m_ui->w_Post);
    m_actCancelar = acao("ActCancelar", "Cancelar", QKeySequence(Qt::Key_Escape), m_ui->w_Cancelar);
    m_ui->BotaoAuditoria->setShortcut(QKeySequence(Qt::Key_F12));
    connect(m_ui->SpeedButton14, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton14Click(); }));
    connect(m_ui->SpeedButton16, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton16Click(); }));
    connect(m_ui->BotaoAuditoria, &QPushButton::clicked, this, ui::guarded([this] { BotaoAuditoriaClick(); }));
    connect(m_ui->BotaoAjuda, &QToolButton::clicked, this, ui::guarded([] { AbreAjuda(QStringLiteral("55")); }));
    // The filter is needed for the double click on this button, which eventFilter turns into a
    // cancel.
    m_ui->BotaoAjuda->installEventFilter(this);
    connect(m_ui->SpeedButton11, &QToolButton::clicked, this, ui::guarded([this] { procuraPaciente(); }));
    connect(m_ui->SpeedButton13, &QToolButton::clicked, this, ui::guarded([this] { procuraConvenio(); }));
    connect(m_ui->SpeedButton5, &QToolButton::clicked, this, ui::guarded([this] { procuraEspecialidade(); }));
    connect(m_ui->SpeedButton17, &QToolButton::clicked, this, ui::guarded([this] { procuraCid(); }));
    // The 3 and 4 are positions in kMccProcedimentos, meaning CODIGOAMB3 and CODIGOAMB4.
    connect(m_ui->SpeedButton22, &QToolButton::clicked, this, ui::guarded([this] { procuraProcedimento(3); }));
    connect(m_ui->SpeedButton23, &QToolButton::clicked, this, ui::guarded([this] { procuraProcedimento(4); }));
    // These controls open a lookup with F1 or Space. eventFilter recognises the edits by object
    // name, so a new one must be added both here and there.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->w_CODIGOAMB), static_cast<QWidget*>(m_ui->w_CODIGOAMB1),
                       static_cast<QWidget*>(m_ui->w_CODIGOAMB2), static_cast<QWidget*>(m_ui->w_CODIGOAMB3),
                       static_cast<QWidget*>(m_ui->w_CODIGOAMB4), static_cast<QWidget*>(m_ui->w_GrupoSUS),
                       static_cast<QWidget*>(m_ui->w_GrupoSUS1), static_cast<QWidget*>(m_ui->w_GrupoSUS2),
                       static_cast<QWidget*>(m_ui->w_GrupoSUS3), static_cast<QWidget*>(m_ui->w_GrupoSUS4),
                       static_cast<QWidget*>(m_ui->w_CODIGOPAC), static_cast<QWidget*>(m_ui->w_CONVENIO),
                       static_cast<QWidget*>(m_ui->w_ESPECIALIDADE), static_cast<QWidget*>(m_ui->w_CID), static_cast<QWidget*>(m_ui->DBGrid1)})
        w->installEventFilter(this);
    // The items are read only when their page comes up, which spares a query for each booking the
    // user merely passes over.
    connect(m_ui->PageControl2, &QTabWidget::currentChanged, this, ui::guarded([this] {
                if (m_ui->PageControl2->currentWidget() == m_ui->TabSheet4) m_reg->abreMatMed();
            }));
    connect(m_ui->w_SOLICITAGUIA, &QLineEdit::editingFinished, this, ui::guarded([this] {
                if (!m_ui->w_SOLICITAGUIA->text().trimmed().isEmpty()) m_reg->abreMatMed();
            }));
}

void TMarcacCirurgica::ligaGrades()
{
    ui::DBGrid* g = m_ui->DBGrid1;
    g->setDataSource(DataSource);
    // The last value of a column is its visibility. The insurer's code and name depend on
    // m_umConvenio, while NumAutorizacao is present but hidden.
    g->setColumns({{QStringLiteral("FEITO"), QStringLiteral(" "), 24},
                   {QStringLiteral("TIPO"), QStringLiteral(" "), 20},
                   {QStringLiteral("HORA"), QStringLiteral("Hora"), 48},
                   {QStringLiteral("HORA1"), QStringLiteral("Inicio"), 48},
                   {QStringLiteral("HORA2"), QStringLiteral("Fim"), 48},
                   {QStringLiteral("CONVENIO"), QStringLiteral("Conv."), 44, !m_umConvenio},
                   {QStringLiteral("A_NOME"), QStringLiteral("Nome Convênio"), 130, !m_umConvenio},
                   {QStringLiteral("CODIGOPAC"), QStringLiteral("Cod. Pac."), 64},
                   {QStringLiteral("PACIENTE"), QStringLiteral("Paciente"), 230},
                   {QStringLiteral("TELEFONE"), QStringLiteral("Telefone"), 90},
                   {QStringLiteral("NumAutorizacao"), QStringLiteral("Nº Sol/Aut"), 70, false},
                   {QStringLiteral("SALA"), QStringLiteral("Sala"), 40},
                   {QStringLiteral("CODIGOCPS"), QStringLiteral("Cps"), 60}});
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Returns true for a cell it has painted itself, FEITO and TIPO, and false to leave the cell
    // to the grid's normal drawing.
    g->onDrawColumnCell = [g](QPainter* p, const QStyleOptionViewItem& o, int linha, db::Field* f) {
        if (!f) return false;
        const QString nome = f->fieldName().toUpper();
        if (nome == QLatin1String("FEITO")) {
            const QString feito = g->valueAt(linha, QStringLiteral("FEITO")).toString().trimmed();
            // The background is filled first because the grid's own drawing is replaced for this
            // cell. For an empty status that leaves a blank cell.
            p->fillRect(o.rect, o.palette.base());
            if (feito.isEmpty()) return true;
            // Leaves a margin of 3 at each side and 2 above and below, so a rectangle 24 wide
            // holds a disc 18 wide.
            const QRect r = o.rect.adjusted(3, 2, -3, -2);
            // The painter is shared with the cells drawn afterwards, so the pen, brush and
            // antialiasing set here must be undone by the matching restore.
            p->save();
            p->setRenderHint(QPainter::Antialiasing);
            p->setBrush(mccCorStatus(feito));
            p->setPen(Qt::NoPen);
            p->drawEllipse(r);
            p->setPen(Qt::white);
            p->drawText(r, Qt::AlignCenter, feito);
            p->restore();
            return true;
        }
        if (nome == QLatin1String("TIPO")) {
            const QString tipo = g->valueAt(linha, QStringLiteral("TIPO")).toString().trimmed();
            p->fillRect(o.rect, o.palette.base());
            p->save();
            // Purple for K, blue for J, and red for whatever else TIPO holds.
            p->setPen(tipo == QLatin1String("K") ? QColor(128, 0, 128) : tipo == QLatin1String("J") ? QColor(0, 0, 255) : QColor(255, 0, 0));
            p->drawText(o.rect, Qt::AlignCenter, tipo);
            p->restore();
            return true;
        }
        return false;
    };
    m_ui->DBGrid3->setDataSource(m_dsMapa);
    m_ui->DBGrid3->setColumns({{QStringLiteral("NOMESALA"), QStringLiteral("Sala"), 170},
                               {QStringLiteral("HORA"), QStringLiteral("Hora"), 48},
                               {QStringLiteral("PROCEDIMENTO"), QStringLiteral("Procedimento"), 300},
                               {QStringLiteral("CIRURGIAO"), QStringLiteral("Cirurgião"), 200}});
    ui::DBGrid* mm = m_ui->GridMatMed;
    mm->setDataSource(m_dsMatMed);
    mm->setColumns({{QStringLiteral("CODIGOMM"), QStringLiteral("Código"), 70},
                    {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 250},
                    {QStringLiteral("FORNECEDOR"), QStringLiteral("Cód. Fornec."), 80},
                    {QStringLiteral("NomeFornecedor"), QStringLiteral("Nome Fornecedor"), 200},
                    {QStringLiteral("QTDE"), QStringLiteral("Quantidade"), 70},
                    {QStringLiteral("VALOR"), QStringLiteral("Valor"), 80},
                    {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 100}});
    mm->setEditable(true);
    // The supplier's name belongs to the code typed in FORNECEDOR, so it is shown and not edited.
    mm->setFieldReadOnly(QStringLiteral("NomeFornecedor"), true);
    ui::GridEditor consulta;
    consulta.lookup = true;
    consulta.letters = false;
    mm->setFieldEditor(QStringLiteral("CODIGOMM"), consulta);
    mm->setFieldEditor(QStringLiteral("FORNECEDOR"), consulta);
    ui::GridEditor tipo;
    tipo.pickList = {QStringLiteral("H - Hospital"), QStringLiteral("C - Convênio")};
    tipo.storeCode = true;
    mm->setFieldEditor(QStringLiteral("TIPO"), tipo);
    // Turns the column that asked for a lookup into the argument of procuraMatMed: 1 for
    // FORNECEDOR, 0 for any other, which in practice is CODIGOMM.
    mm->onLookup = [this](db::Field* f, int, const QString&) {
        if (!f) return;
        ui::guarded([&] { procuraMatMed(f->fieldName().compare(QLatin1String("FORNECEDOR"), Qt::CaseInsensitive) == 0 ? 1 : 0); })();
    };

    ui::DBGrid* p = m_ui->DBGrid2;
    p->setDataSource(m_dsProfissionais);
    QList<ui::GridColumn> colunas{{QStringLiteral("ESPECIALIDADE"), QStringLiteral("Especialidade"), 130},
                                  {QStringLiteral("A_NOME"), QStringLiteral("Nome"), 220},
                                  {QStringLiteral("A_MEDICOS"), QStringLiteral("Código"), 50}};
    const char* curtos[] = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"};
    // Only the first six names are taken, Monday to Saturday, and Sunday is added after both
    // groups. The captions repeat, so the first "Seg" is SEGUNDA5 and the second SEGUNDA5T.
    for (int i = 0; i < 6; ++i) colunas << ui::GridColumn{QLatin1String(kMccDias[i]) + QStringLiteral("5"), QLatin1String(curtos[i]), 44};
    for (int i = 0; i < 6; ++i) colunas << ui::GridColumn{QLatin1String(kMccDias[i]) + QStringLiteral("5T"), QLatin1String(curtos[i]), 44};
    colunas << ui::GridColumn{QStringLiteral("DOMINGO5"), QStringLiteral("Dom"), 44} << ui::GridColumn{QStringLiteral("DOMINGO5T"), QStringLiteral("Dom"), 44}
            << ui::GridColumn{QStringLiteral("TELEFONE1"), QStringLiteral("Telefone"), 110}
            << ui::GridColumn{QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 200};
    p->setColumns(colunas);
    connect(p, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DBGrid2DblClick(); }));
    p->horizontalHeader()->setSectionsClickable(true);
    connect(p->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, p](int coluna) { ui::guarded([this, p, coluna] {
                db::Field* f = p->dataModel()->columnField(coluna);
                // A header section without a field behind it offers nothing to sort by.
                if (!f) return;
                const QString nome = f->fieldName().toUpper();
                const QString atual = Profissionais->sql().value(3);
                const bool asc = !(atual.contains(QLatin1Char(' ') + nome + QLatin1Char(' ')) && atual.endsWith(QLatin1String("ASC")));
                Profissionais->close();
                // ESPECIALIDADE is only an alias in the SELECT, so the order uses its source
                // E.NOME. The other columns come from MEDICOS and take the prefix M., so a grid
                // column from another table would need a case of its own here.
                Profissionais->setSqlLine(3, QStringLiteral("ORDER BY ") + (nome == QLatin1String("ESPECIALIDADE") ? QStringLiteral("E.NOME")
                                                                                                                  : QStringLiteral("M.") + nome) +
                                                 QLatin1Char(' ') + (asc ? QStringLiteral("ASC") : QStringLiteral("DESC")));
                Profissionais->open();
            })(); });
}

void TMarcacCirurgica::ligaStatus()
{
    // Without a configuration file, or with another value than 1, semObito stays false. The flag
    // only chooses which options opcoesStatus returns.
    const bool semObito = Arquivos::IniConfig &&
                          Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("cirurgiasemobito")).trimmed() == QLatin1String("1");
    m_status = new QButtonGroup(this);
    auto* grade = static_cast<QGridLayout*>(m_ui->DBRadioGroup1->layout());
    const QList<marcacir::OpcaoStatus> opcoes = marcacir::opcoesStatus(semObito);
    for (int i = 0; i < opcoes.size(); ++i) {
        auto* b = new QRadioButton(opcoes.at(i).legenda, m_ui->DBRadioGroup1);
        b->setObjectName(QStringLiteral("DBRadioGroup1_%1").arg(opcoes.at(i).valor));
        // As wide as its caption: a click beside it does not choose it.
        b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        // Fills downwards, six to a column: option 5 goes to row 5 of column 0, option 6 to row 0
        // of column 1, and option 7 to row 1 of column 1.
        grade->addWidget(b, i % 6, i / 6);
        // The button id is the option's position, and m_valoresStatus receives its value at that
        // same position. The click handler and mostraRegistro translate between the two, so both
        // must grow together.
        m_status->addButton(b, i);
        m_valoresStatus << opcoes.at(i).valor;
    }
    connect(m_status, &QButtonGroup::idClicked, this, [this](int i) {
        ui::guarded([&] { escreve("FEITO", m_valoresStatus.value(i)); })();
        mostraRegistro();
    });
}

// Reads the lookup tables again and refills the lists from them. The lists bound to the record
// start with a blank entry, which stands for an empty field.
void TMarcacCirurgica::carregaListas()
{
    Medicos->close();
    Medicos->open();
    {
        const QSignalBlocker b(m_ui->w_Medicos);
        // The choice is taken before the list is cleared and looked for again after it is
        // refilled. If that surgeon is no longer in the list, the blank entry is selected.
        const QVariant atual = m_ui->w_Medicos->currentData();
        m_ui->w_Medicos->clear();
        // The blank entry carries 0, so medicoEscolhido returns 0 when nobody is chosen. It sits
        // at index 0, which is why a search for a real surgeon must give an index above 0.
        m_ui->w_Medicos->addItem(QString(), 0);
        for (Medicos->first(); !Medicos->eof(); Medicos->next())
            m_ui->w_Medicos->addItem(Medicos->field(1)->asString().trimmed(), Medicos->field(0)->asInteger());
        const int i = m_ui->w_Medicos->findData(atual);
        m_ui->w_Medicos->setCurrentIndex(i < 0 ? 0 : i);
    }
    Profissionais->close();
    Profissionais->open();
    m_reg->Salas->close();
    m_reg->Salas->open();
    m_reg->Motivos->close();
    m_reg->Motivos->open();
    // Fills one list from an open query. The texto function reads the query's current row, so it
    // has to be called inside the loop, once for each row.
    const auto enche = [](QComboBox* c, db::Query& q, int chave, const std::function<QString()>& texto) {
        const QSignalBlocker b(c);
        c->clear();
        // Index 0 must stay the entry with null data: comboChave writes null for it and
        // mostraRegistro selects it for a null field.
        c->addItem(QString(), QVariant());
        for (q.first(); !q.eof(); q.next()) c->addItem(texto(), q.field(chave)->value());
    };
    // The entry shows the second column with the third in brackets, while the first column is kept
    // as the key.
    enche(m_ui->w_Salas, *m_reg->Salas, 0, [this] {
        return m_reg->Salas->field(1)->asString().trimmed() + QStringLiteral(" (") + m_reg->Salas->field(2)->asString().trimmed() + QLatin1Char(')');
    });
    enche(m_ui->w_MotivoCancelamento, *m_reg->Motivos, 0, [this] { return m_reg->Motivos->field(1)->asString().trimmed(); });
    db::Query alas(SGBD()->Fatura, m_trans.get());
    // IS DISTINCT FROM also keeps the rows where ATIVO is null; a plain <> 'N' would drop them,
    // since a comparison with null is not true.
    alas.setSql(QStringLiteral("SELECT A_ALA, A_NOME FROM ALAS WHERE ATIVO IS DISTINCT FROM 'N' ORDER BY A_NOME"));
    alas.open();
    enche(m_ui->w_Ala, alas, 0, [&alas] { return alas.field(1)->asString().trimmed(); });
    db::Query leitos(SGBD()->Fatura, m_trans.get());
    leitos.setSql(QStringLiteral("SELECT LEITO, A_NOME, CODIGOINT FROM LEITOS ORDER BY A_NOME"));
    leitos.open();
    // Adds CODIGOINT after the bed's name when it is filled, so that two beds that differ only in
    // this can be told apart in the list.
    enche(m_ui->w_Leito, leitos, 0, [&leitos] {
        return leitos.field(1)->asString().trimmed() + (leitos.field(2)->isNull() ? QString() : QStringLiteral(" - ") + leitos.field(2)->asString());
    });
}

void TMarcacCirurgica::showEvent(QShowEvent* e)
{
    // What follows is done at each showing, not just the first, so changed parameters or another
    // company take effect when the window is shown again.
    QWidget::showEvent(e);
    // The installation may require the surgery's type.
    m_reg->MarcaCir->addField(QStringLiteral("TIPOCIRURGIA"))->required =
        LeParametro(QStringLiteral("TIPCIRURGOOBRIGATORIO")).trimmed() == QLatin1String("S");
    // The label is the name a message uses for the field, for instance when it is required and
    // left empty.
    m_reg->MarcaCir->addField(QStringLiteral("TIPOCIRURGIA"))->displayLabel = QStringLiteral("Tipo Cirurgia");
    // A public-system company types the procedures' groups too.
    if (DadosEmpresa() && DadosEmpresa()->Empresas && DadosEmpresa()->Empresas->active())
        if (db::Field* tipo = DadosEmpresa()->Empresas->findField(QStringLiteral("TIPOEMPRESA")))
            m_reg->mostraGruposSus(tipo->asString().trimmed() == QLatin1String("3"));
    m_ui->PageControl1->setCurrentIndex(0);
    m_ui->PageControl2->setCurrentIndex(0);
    m_ui->w_Codigo->setFocus();
    // Loads the surgeon that the constructor put in the box without opening his bookings. When the
    // window is shown again with that surgeon already loaded, the keys match and nothing is read.
    if (!m_ui->w_Codigo->text().trimmed().isEmpty() && medicoEscolhido() != m_chaveMedico) ui::guarded([this] { w_CodigoExit(); })();
}

bool TMarcacCirurgica::teclaConsulta(QKeyEvent* k) const { return k->key() == Qt::Key_F1 || k->key() == Qt::Key_Space; }

// Handles three things in turn: the double click on the help button, the grid gaining focus
// without a surgeon, and the lookup keys. Returning true consumes the event; false lets the
// control treat it as usual.
bool TMarcacCirurgica::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_ui->BotaoAjuda && e->type() == QEvent::MouseButtonDblClick) {
        ui::guarded([this] { ActCancelarExecute(); })();
        return true;
    }
    if (o == m_ui->DBGrid1 && e->type() == QEvent::FocusIn && medicoEscolhido() < 1) {
        // The message is queued until the focus change has finished. Opening a dialog and moving
        // the focus from inside FocusIn would interfere with the change still in progress.
        QMetaObject::invokeMethod(this, [this] {
            ui::information(QStringLiteral("Primeiro Selecione o Profissional"));
            m_ui->w_Codigo->setFocus();
        }, Qt::QueuedConnection);
        return false;
    }
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool editando = m_reg->MarcaCir->state() == db::State::Edit || m_reg->MarcaCir->state() == db::State::Insert;
    if (o == m_ui->DBGrid1) {
        // Outside an edit the keys are left to the grid, so Space and F1 keep their usual effect
        // there.
        if (!teclaConsulta(k) || !editando) return false;
        // The lookup depends on the column under the cursor. A column without one falls through to
        // the false below, and the key goes on to the grid.
        db::Field* f = m_ui->DBGrid1->dataModel()->columnField(m_ui->DBGrid1->currentIndex().column());
        const QString nome = f ? f->fieldName().toUpper() : QString();
        if (nome == QLatin1String("CODIGOPAC")) ui::guarded([this] { procuraPaciente(); })();
        else if (nome == QLatin1String("CONVENIO")) ui::guarded([this] { procuraConvenio(); })();
        else if (nome == QLatin1String("CODIGOCPS")) ui::guarded([this] { procuraAtendimento(); })();
        else return false;
        return true;
    }
    if (!teclaConsulta(k)) return QWidget::eventFilter(o, e);
    const QLineEdit* edit = qobject_cast<QLineEdit*>(o);
    if (!edit) return false;
    const QString nome = edit->objectName();
    if (nome.startsWith(QLatin1String("w_CODIGOAMB")) || nome.startsWith(QLatin1String("w_GrupoSUS"))) {
        // The last character of the name gives the pair: w_CODIGOAMB3 gives 3, while w_CODIGOAMB
        // ends in B and w_GrupoSUS in S, and both give 0.
        const QString sufixo = nome.right(1);
        const int par = sufixo.at(0).isDigit() ? sufixo.toInt() : 0;
        // Not tied to an edit already under way, since procuraProcedimento starts one itself once
        // a procedure has been chosen. The speciality and the CID below work in the same way.
        ui::guarded([this, par] { procuraProcedimento(par); })();
        return true;
    }
    if (nome == QLatin1String("w_ESPECIALIDADE")) {
        ui::guarded([this] { procuraEspecialidade(); })();
        return true;
    }
    if (nome == QLatin1String("w_CID")) {
        ui::guarded([this] { procuraCid(); })();
        return true;
    }
    // From here on the lookups need a booking already being edited or inserted; otherwise the key
    // stays with the box.
    if (!editando) return false;
    if (nome == QLatin1String("w_CODIGOPAC")) ui::guarded([this] { procuraPaciente(); })();
    else if (nome == QLatin1String("w_CONVENIO")) ui::guarded([this] { procuraConvenio(); })();
    else return false;
    // The key is consumed, so the Space that opened the lookup is not also typed into the box.
    return true;
}

// ---- the professional and the day

int TMarcacCirurgica::medicoEscolhido() const { return m_ui->w_Medicos->currentData().toInt(); }

// Takes the code typed by the user to the surgeon list and loads him. showEvent also calls it, for
// the surgeon filled in beforehand.
void TMarcacCirurgica::w_CodigoExit()
{
    const QString texto = m_ui->w_Codigo->text().trimmed();
    if (texto.isEmpty()) return;
    const int i = m_ui->w_Medicos->findData(texto.toInt());
    // Index 0 is refused as well as -1: text that is not a number becomes 0, which is found at the
    // blank entry and is not a surgeon.
    if (i <= 0) {
        ui::information(QStringLiteral("Profissional não Cadastrado\rPara realizar Cirurgias!"));
        m_ui->w_Codigo->setFocus();
        return;
    }
    // editingFinished also comes when the box is left without a change. If the list and the loaded
    // rows are already on this surgeon, nothing is read again.
    if (i == m_ui->w_Medicos->currentIndex() && m_chaveMedico == texto.toInt()) return;
    {
        const QSignalBlocker b(m_ui->w_Medicos);
        m_ui->w_Medicos->setCurrentIndex(i);
    }
    w_MedicosClick();
}

// Brings the window to the chosen surgeon: code and group, the bold days of the month on show, his
// weekly hours, and last the bookings through w_DataClick. It is also the way to mark the month
// again after a change of page or shift.
void TMarcacCirurgica::w_MedicosClick()
{
    const int medico = medicoEscolhido();
    // The blank entry changes nothing, so the bookings of the previous surgeon stay loaded.
    if (medico < 1) return;
    m_ui->w_Codigo->setText(QString::number(medico));
    if (Medicos->locate(QStringLiteral("A_MEDICOS"), {medico})) {
        m_ui->A_GRUPOM->setText(Medicos->field(2)->asString());
        m_ui->A_NOMEGRUPO->setText(Medicos->field(3)->asString().trimmed());
    }
    const QDate dia = m_ui->w_Data->selectedDate();
    // The month on show is used, not that of the selected day, because the user may have turned
    // the page without choosing a day there.
    const int ano = m_ui->w_Data->yearShown();
    const int mes = m_ui->w_Data->monthShown();
    // Days the database marks for the surgeon.
    m_marcas1.clear();
    db::Query d(SGBD()->Fatura, m_trans.get());
    d.setSql(QStringLiteral("SELECT DIA FROM DIASMARCACIRURGIA(:MEDICO, :MES, :ANO)"));
    d.setParam(QStringLiteral("MEDICO"), medico);
    // The procedure takes the month as two digits, so March is passed as "03".
    d.setParam(QStringLiteral("MES"), QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')));
    d.setParam(QStringLiteral("ANO"), QString::number(ano));
    d.open();
    for (; !d.eof(); d.next()) m_marcas1.insert(d.field(0)->asInteger());
    // The surgeon's working weekdays by the ticked shifts.
    m_marcas2.clear();
    Horario->close();
    Horario->setParam(QStringLiteral("MEDICO"), medico);
    Horario->open();
    // CheckBox3 is the shift of the "5" columns and CheckBox4 that of the "5T" columns.
    const bool manha = m_ui->CheckBox3->isChecked();
    const bool tarde = m_ui->CheckBox4->isChecked();
    for (int i = 0; i < 7; ++i) {
        const QString dia5 = QLatin1String(kMccDias[i]) + QStringLiteral("5");
        const QVariant m = Horario->isEmpty() ? QVariant() : Horario->fieldByName(dia5)->value();
        const QVariant t = Horario->isEmpty() ? QVariant() : Horario->fieldByName(dia5 + QLatin1Char('T'))->value();
        // The line edits bear the same names as the columns, SEGUNDA5 and SEGUNDA5T for Monday.
        // The result of findChild is used directly, so renaming one on the form means changing
        // this as well.
        findChild<QLineEdit*>(dia5)->setText(m.isNull() ? QString() : mccHora(m).toString(QStringLiteral("HH:mm")));
        findChild<QLineEdit*>(dia5 + QLatin1Char('T'))->setText(t.isNull() ? QString() : mccHora(t).toString(QStringLiteral("HH:mm")));
    }
    const QDate primeiro(ano, mes, 1);
    // Goes day by day and stops when the month changes, so the length of the month needs no
    // calculation.
    for (QDate x = primeiro; x.month() == mes; x = x.addDays(1)) {
        const QString coluna = QLatin1String(kMccDias[x.dayOfWeek() - 1]) + QStringLiteral("5");
        if (Horario->isEmpty()) break;
        // An hour of 00:00 counts the same as an empty one: the surgeon does not work that shift.
        const bool temManha = !Horario->fieldByName(coluna)->isNull() && mccHora(Horario->fieldByName(coluna)->value()) > QTime(0, 0);
        const bool temTarde = !Horario->fieldByName(coluna + QLatin1Char('T'))->isNull() &&
                              mccHora(Horario->fieldByName(coluna + QLatin1Char('T'))->value()) > QTime(0, 0);
        // With both shifts ticked one of them is enough, with one ticked only that one counts, and
        // with none no day is added. A surgeon with 08:00 in SEGUNDA5 and nothing in SEGUNDA5T has
        // his Mondays marked for both or for CheckBox3 alone, but not for CheckBox4 alone.
        if ((manha && tarde && (temManha || temTarde)) || (manha && !tarde && temManha) || (!manha && tarde && temTarde)) m_marcas2.insert(x.day());
    }
    w_DataGetMonthInfo();
    Q_UNUSED(dia);
    // If day and surgeon are already loaded this returns without reading, so marking the month
    // again does not disturb a booking being edited.
    w_DataClick();
}

void TMarcacCirurgica::w_DataGetMonthInfo()
{
    QCalendarWidget* c = m_ui->w_Data;
    // A null date clears the formats of all dates, which removes the bold left by the previous
    // surgeon or month.
    c->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat negrito;
    negrito.setFontWeight(QFont::Bold);
    // The two sets are joined, so a day marked both by the database and by the weekly hours
    // appears once.
    for (int d : m_marcas1 + m_marcas2) {
        const QDate x(c->yearShown(), c->monthShown(), d);
        // Skips a number that is no day of the month on show, such as 31 in April.
        if (x.isValid()) c->setDateTextFormat(x, negrito);
    }
}

// Loads the bookings of the selected day for the chosen surgeon, unless they are the ones already
// open, and then the room map of the day that was kept.
void TMarcacCirurgica::w_DataClick()
{
    if (m_ui->w_Codigo->text().trimmed().isEmpty() || medicoEscolhido() < 1) {
        ui::information(QStringLiteral("Para prosseguir a marcação é necessário\rprimeiro selecionar um Profissional"));
        m_ui->w_Medicos->setFocus();
        return;
    }
    const int medico = medicoEscolhido();
    const QDate dia = m_ui->w_Data->selectedDate();
    // Avoids a second read when the same day is clicked again. It also protects a booking being
    // edited, since a reload would cancel it.
    if (dia == m_chaveData && medico == m_chaveMedico && m_reg->MarcaCir->active()) return;
    // A holiday is kept free when the installation says so.
    db::Query& f = *m_feriado;
    f.close();
    f.setParam(QStringLiteral("DIA"), dia);
    f.open();
    const bool feriado = !f.isEmpty();
    const QString aviso = feriado ? f.field(0)->asString().trimmed() + QLatin1Char('\r') + f.field(1)->asString().trimmed() : QString();
    // Not kept open on the window's transaction past its reading.
    f.close();
    if (feriado && LeParametro(QStringLiteral("MarcaCirFeriado")).trimmed() == QLatin1String("N")) {
        ui::information(QStringLiteral("ATENÇÃO\r") + aviso);
        // The refused holiday does not become the loaded day: the previous one is read again, now
        // for the current surgeon. The calendar may then show another day than m_chaveData, a
        // difference ActIncluirExecute checks.
        recarregaDia(medico, m_chaveData);
    } else {
        recarregaDia(medico, dia);
    }
    m_reg->abreMapa(m_chaveData);
}

void TMarcacCirurgica::recarregaDia(int medico, const QDate& dia)
{
    // A booking still being edited or inserted is dropped without asking, because the rows it
    // belongs to are about to be replaced.
    if (m_reg->MarcaCir->state() != db::State::Browse) m_reg->MarcaCir->cancel();
    // The two keys must change together with the rows, since w_DataClick, w_CodigoExit and
    // ActIncluirExecute trust them to tell which surgeon and day are loaded.
    m_chaveMedico = medico;
    m_chaveData = dia;
    m_reg->abreDia(medico, dia);
}

// Puts a surgeon in the list and in the code box. Only with clique true are his days and bookings
// loaded as well; a code that is not in the list changes nothing.
void TMarcacCirurgica::escolheMedico(int codigo, bool clique)
{
    const int i = m_ui->w_Medicos->findData(codigo);
    if (i < 0) return;
    {
        const QSignalBlocker b(m_ui->w_Medicos);
        m_ui->w_Medicos->setCurrentIndex(i);
    }
    m_ui->w_Codigo->setText(QString::number(codigo));
    if (clique) w_MedicosClick();
}

void TMarcacCirurgica::DBGrid2DblClick()
{
    if (!Profissionais->active() || Profissionais->isEmpty()) return;
    const int medico = Profissionais->fieldByName(QStringLiteral("A_MEDICOS"))->asInteger();
    m_ui->PageControl1->setCurrentIndex(0);
    // Must be above 0, because the list of professionals is filtered differently from w_Medicos
    // and index 0 is the blank entry.
    if (m_ui->w_Medicos->findData(medico) <= 0) {
        ui::information(QStringLiteral("Profissional não Cadastrado\rPara realizar Cirurgias!"));
        return;
    }
    // The bookings are read again only if the surgeon or the day differs from what is loaded, so
    // returning to the same professional keeps the current row.
    if (!(m_chaveMedico == medico && m_chaveData == m_ui->w_Data->selectedDate())) escolheMedico(medico, true);
    m_ui->DBGrid1->setFocus();
}

// ---- the booking

void TMarcacCirurgica::estadoMudou()
{
    const db::State s = m_reg->MarcaCir->state();
    const bool editando = s == db::State::Edit || s == db::State::Insert;
    m_ui->w_Post->setEnabled(editando);
    m_ui->w_Cancelar->setEnabled(editando);
    m_ui->w_Incluir->setEnabled(!editando);
    // The data source is connected before the actions are created, so a state notice could come
    // while these pointers are still empty. The one test serves for the three.
    if (m_actGravar) {
        m_actGravar->setEnabled(editando);
        m_actCancelar->setEnabled(editando);
        m_actIncluir->setEnabled(!editando);
    }
    // These lookups write into the record and are offered only during an edit. SpeedButton22 and
    // SpeedButton23 are not here, since procuraProcedimento starts the edit itself.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->SpeedButton11), static_cast<QWidget*>(m_ui->SpeedButton13),
                       static_cast<QWidget*>(m_ui->SpeedButton5), static_cast<QWidget*>(m_ui->SpeedButton17)})
        w->setEnabled(editando);
}

// Shows the record in the controls that are not bound to a field: boxes, choices and lists. It
// goes only from the record to the screen, and the signal blockers keep it from being taken for a
// change by the user.
void TMarcacCirurgica::mostraRegistro()
{
    db::DataSet* ds = m_reg->MarcaCir;
    const bool tem = ds->active() && !ds->isEmpty();
    // Gives an empty text when there is no row, so the controls below fall back to unticked,
    // unchosen or blank with no test of their own.
    const auto tx = [&](const char* c) { return tem ? ds->fieldByName(QLatin1String(c))->asString().trimmed() : QString(); };
    const struct {
        QCheckBox* caixa;
        const char* campo;
    } caixas[] = {{m_ui->w_RESERVASANGUE, "RESERVASANGUE"}, {m_ui->w_RESERVAUTI, "RESERVAUTI"}, {m_ui->w_BIOPSIACONG, "BIOPSIACONG"},
                  {m_ui->w_ORTESE, "ORTESE"},               {m_ui->w_PROTESE, "PROTESE"},       {m_ui->w_ARCOC, "ARCOC"}};
    for (const auto& c : caixas) {
        const QSignalBlocker b(c.caixa);
        c.caixa->setChecked(tx(c.campo) == QLatin1String("S"));
    }
    ui::showChoiceById(m_acomodacao, tx("TIPOACOM"), true);
    ui::showChoiceById(m_tipoCirurgia, tx("TIPOCIRURGIA"), true);
    const QString feito = tx("FEITO");
    // A status that is not among the options gives position -1, for which the group has no button.
    // The result is then the same as for an empty status: none is chosen.
    ui::showChoice(m_status, feito.isEmpty() ? nullptr : m_status->button(static_cast<int>(m_valoresStatus.indexOf(feito))), true);
    // The reason is chosen for a suspension, a death or a cancellation.
    m_ui->w_MotivoCancelamento->setEnabled(feito == QLatin1String("1") || feito == QLatin1String("2") || feito == QLatin1String("5") ||
                                          feito == QLatin1String("7"));
    const auto poeCombo = [](QComboBox* c, const QVariant& v) {
        // A list already on the value is left as it is (most days keep the
        // room and the empty reason of the day before).
        const int atual = c->currentIndex();
        if (atual >= 0 && (v.isNull() ? atual == 0 : c->itemData(atual) == v)) return;
        const QSignalBlocker b(c);
        const int i = v.isNull() ? 0 : c->findData(v);
        // A key that is no longer in the list, such as a ward made inactive, is shown as blank.
        // The field itself keeps its value, since nothing is written here.
        c->setCurrentIndex(i < 0 ? 0 : i);
    };
    const QString estado = tx("ESTADOCIR");
    {
        const QSignalBlocker b(m_ui->w_ESTADOCIR);
        const int i = estado.toInt();
        // An empty or non-numeric class becomes 0, and that or a number outside 1 to 4 selects the
        // blank entry.
        m_ui->w_ESTADOCIR->setCurrentIndex(i >= 1 && i <= 4 ? i : 0);
    }
    poeCombo(m_ui->w_MotivoCancelamento, tem ? ds->fieldByName(QStringLiteral("MOTIVOCANCELA"))->value() : QVariant());
    // An empty SALA is passed on as null, so it selects the blank entry without a search.
    poeCombo(m_ui->w_Salas, tem && !tx("SALA").isEmpty() ? QVariant(tx("SALA")) : QVariant());
    poeCombo(m_ui->w_Leito, tem ? ds->fieldByName(QStringLiteral("A_LEITO"))->value() : QVariant());
    poeCombo(m_ui->w_Ala, tem ? ds->fieldByName(QStringLiteral("A_ALA"))->value() : QVariant());
}

// Makes sure that the record can be written. Returns false when there is no row to change, and
// callers must then write nothing. The ALTERAR right is asked for only when an edit starts here,
// not for one already under way.
bool TMarcacCirurgica::editaSeNecessario()
{
    db::DataSet* ds = m_reg->MarcaCir;
    if (ds->state() == db::State::Edit || ds->state() == db::State::Insert) return true;
    if (!ds->active() || ds->isEmpty()) return false;
    ExigeDireito(this, "ALTERAR");
    ds->edit();
    return true;
}

// The way the controls that are not bound write their field. Without a booking on show it does
// nothing, and the caller's mostraRegistro puts the control back.
void TMarcacCirurgica::escreve(const char* campo, const QVariant& valor)
{
    if (!editaSeNecessario()) return;
    m_reg->MarcaCir->fieldByName(QLatin1String(campo))->setValue(valor);
}

void TMarcacCirurgica::ActIncluirExecute()
{
    ExigeDireito(this, "INCLUIR");
    if (medicoEscolhido() < 1) {
        ui::information(QStringLiteral("Primeiro Selecione o Profissional"));
        m_ui->w_Codigo->setFocus();
        return;
    }
    const QDate dia = m_ui->w_Data->selectedDate();
    if (dia < kMccPrimeiroDia) {
        ui::information(QStringLiteral("Escolha primeiro uma data"));
        return;
    }
    // The append must go into the rows of the day and surgeon on screen, so they are loaded first
    // if the keys do not match or nothing is open.
    if (dia != m_chaveData || medicoEscolhido() != m_chaveMedico || !m_reg->MarcaCir->active()) w_DataClick();
    if (m_chaveData != dia) return;   // a holiday kept free
    m_reg->MarcaCir->append();
    m_ui->PageControl2->setCurrentIndex(0);
    m_ui->w_HORA->setFocus();
    // The empty time's mask ends with the cursor after it, where typed
    // digits have no place: the user types the time straight away.
    m_ui->w_HORA->home(false);
}

void TMarcacCirurgica::ActGravarExecute()
{
    db::DataSet* ds = m_reg->MarcaCir;
    // During an edit or insert the right asked for depends on the data set, through
    // ExigeDireitoDeGravar. With a row merely on show ALTERAR is asked for and the save still
    // runs; with no row nothing happens.
    if (ds->state() == db::State::Edit || ds->state() == db::State::Insert) ExigeDireitoDeGravar(this, *ds);
    else if (!ds->active() || ds->isEmpty()) return;
    else ExigeDireito(this, "ALTERAR");
    m_reg->ActGravar();
    // A booking made for the request the authorisation control opened this for.
    if (Autorizacao == 0 && !ds->isEmpty() && !ds->fieldByName(QStringLiteral("SOLICITAGUIA"))->isNull())
        Autorizacao = ds->fieldByName(QStringLiteral("NUMERO"))->asInteger();
    // The booking just saved may belong on the room map, so the map of the loaded day is read
    // again.
    m_reg->abreMapa(m_chaveData);
}

// Reached from the button, from Escape and from a double click on the help button. It can run with
// nothing being edited, so each data set is cancelled only when it is out of browse state.
void TMarcacCirurgica::ActCancelarExecute()
{
    Autorizacao = 0;
    if (m_reg->matmed->state() != db::State::Browse) m_reg->matmed->cancel();
    if (m_reg->MarcaCir->state() != db::State::Browse) m_reg->MarcaCir->cancel();
}

void TMarcacCirurgica::SpeedButton14Click()
{
    QWidget* p = m_ui->PageControl2;
    // Switches between folded and open: a maximum height above 40 is cut to 40, and at 40 the
    // limit is lifted, so two clicks return to the start.
    p->setMaximumHeight(p->maximumHeight() > 40 ? 40 : QWIDGETSIZE_MAX);
}

void TMarcacCirurgica::SpeedButton16Click() { m_ui->DBGrid3->setVisible(!m_ui->DBGrid3->isVisible()); }

void TMarcacCirurgica::BotaoAuditoriaClick()
{
    db::DataSet* ds = m_reg->MarcaCir;
    if (!ds->active() || ds->isEmpty()) return;
    const auto tx = [ds](const char* c) { return ds->fieldByName(QLatin1String(c))->asString().trimmed(); };
    MostraAuditoria(tx("USER1"), tx("USER2"), tx("DATA1"), tx("DATA2"), QString(), QString(), QString(), QString());
}

// ---- lookups

void TMarcacCirurgica::procuraProcedimento(int par)
{
    // A pair outside 0 to 4 would read beyond kMccProcedimentos, so it is taken as the last one.
    if (par < 0 || par > 4) par = 4;
    db::DataSet* ds = m_reg->MarcaCir;
    if (!ds->active()) return;
    // The dialog is created once and found again by its object name. As a child of the window it
    // is destroyed with it.
    auto* consulta = findChild<TConsultaProc*>(QStringLiteral("ConsultaProcMarcaCir"));
    if (!consulta) {
        consulta = new TConsultaProc(this);
        consulta->setObjectName(QStringLiteral("ConsultaProcMarcaCir"));
    }
    // The search opens on the code the booking already has in this pair, or empty when there is no
    // booking.
    consulta->TeclaInicial = ds->isEmpty() ? QString() : ds->fieldByName(QLatin1String(kMccProcedimentos[par].codigo))->asString().trimmed();
    consulta->DataProc = m_chaveData;
    if (consulta->ShowModalParts() != TConsultaProc::Escolheu) return;
    // The edit starts only after a procedure has been chosen, so closing the dialog leaves the
    // record untouched.
    if (!editaSeNecessario()) return;
    if (m_gruposSus) ds->fieldByName(QLatin1String(kMccProcedimentos[par].grupo))->setValue(consulta->Query1GRUPOSUS());
    ds->fieldByName(QLatin1String(kMccProcedimentos[par].codigo))->setValue(consulta->CodigoAMB());
}

void TMarcacCirurgica::procuraPaciente()
{
    auto* consulta = findChild<TConsultaListaPac*>();
    if (!consulta) consulta = new TConsultaListaPac(this);
    if (consulta->ShowPaciente() != 1) return;
    escreve("CODIGOPAC", consulta->CodigoPacNo());
}

void TMarcacCirurgica::procuraConvenio()
{
    auto* consulta = findChild<TConsultaConvenio*>();
    if (!consulta) consulta = new TConsultaConvenio(this);
    if (consulta->Show() != 1) return;
    escreve("CONVENIO", consulta->CodigoConv());
}

void TMarcacCirurgica::procuraAtendimento()
{
    double cps = 0;
    // When escolheAtendimento is set it takes the place of the dialog, and whoever sets it
    // supplies the number directly.
    if (escolheAtendimento) {
        cps = escolheAtendimento();
    } else {
        TConsultaAPac* a = ConsultaAPac();
        // Set to "0" beforehand so that a dialog closed without a choice can be recognised by the
        // value still being there.
        a->Resultado->setText(QStringLiteral("0"));
        a->exec();
        if (a->Resultado->text() == QLatin1String("0")) return;
        cps = a->CodigoCPSno();
    }
    // The number arrives as a double and is stored as a whole number; zero or less means nothing
    // was chosen and leaves the field alone.
    if (cps > 0) escreve("CODIGOCPS", static_cast<qint64>(cps));
}

void TMarcacCirurgica::procuraEspecialidade()
{
    // Searched by name as well as by type, so that another TConsulta belonging to this window,
    // opened for a different lookup, is not taken for this one.
    auto* consulta = findChild<TConsulta*>(QStringLiteral("ConsultaEspecialidadeMarcaCir"));
    if (!consulta) {
        consulta = new TConsulta(this);
        consulta->setObjectName(QStringLiteral("ConsultaEspecialidadeMarcaCir"));
    }
    if (consulta->ShowEspecialidade() != TConsulta::Escolheu) return;
    escreve("ESPECIALIDADE", consulta->texto(QStringLiteral("Especialidade")));
}

void TMarcacCirurgica::procuraCid()
{
    // Here the edit starts before the dialog opens, unlike the other lookups. Without a booking
    // the dialog does not appear, and closing it without a choice leaves the record in edit.
    if (!editaSeNecessario()) return;
    auto* consulta = findChild<TConsultaCID*>();
    if (!consulta) consulta = new TConsultaCID(this);
    consulta->usuario = QString::number(TMarcaCirurgia::usuario());
    if (consulta->ShowCid10() != 1) return;
    escreve("CID", consulta->CID10());
}

// Fills the current item of the materials grid: its code when coluna is 0, its supplier otherwise.
// It writes to matmed, not to the booking, so escreve and its check of the right are not involved.
void TMarcacCirurgica::procuraMatMed(int coluna)
{
    db::DataSet* mm = m_reg->matmed;
    if (!mm->active()) return;
    if (coluna == 0) {
        auto* consulta = findChild<TConsultaMatMed2*>();
        if (!consulta) consulta = new TConsultaMatMed2(this);
        if (consulta->ShowMatMed() != 1) return;
        // An item already being edited or inserted is written as it stands. From browse state an
        // empty list gets a new row, and otherwise the current row is put in edit.
        if (mm->state() == db::State::Browse) {
            if (mm->isEmpty()) mm->append();
            else mm->edit();
        }
        mm->fieldByName(QStringLiteral("CODIGOMM"))->setValue(consulta->CodigoMM());
        return;
    }
    auto* consulta = findChild<TConsultaFor*>();
    if (!consulta) consulta = new TConsultaFor(this);
    consulta->Label3->setText(QStringLiteral("Fornecedor"));
    if (consulta->ShowFornecedor() != 1) return;
    if (mm->state() == db::State::Browse) {
        // A supplier alone does not start an item: with an empty list the choice is dropped,
        // whereas a material code would append a row.
        if (mm->isEmpty()) return;
        mm->edit();
    }
    mm->fieldByName(QStringLiteral("FORNECEDOR"))->setValue(consulta->Query1FORNECEDOR());
}
