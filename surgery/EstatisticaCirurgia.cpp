/*
 * Prints the surgery statistics by professional, specialty, insurer or procedure and holds the
 * dialog that asks for their ranges. One table, kEstCir, describes the four variants, and the
 * dialog's window title chooses among them. BitBtn1Click puts the ranges into the report's EstCir
 * query, then calls Documento, which walks the rows, adds up the totals and returns the finished
 * layout. The summary band calls resumo, which reads the bookings with the same parameters for the
 * times and the suspended list, so the parameters must be set before Documento runs.
 */
#include "surgery/EstatisticaCirurgia.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <array>
#include <memory>

#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/ArquivosValores.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/ComboWidth.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "surgery/FiltroMarcacaoCir.h"
#include "surgery/ListasCirurgia.h"
#include "surgery/ListasCirurgiaComum.h"

namespace estcir {

// Hours and minutes, the odd seconds dropped: 6300 s are 105 minutes, "01:45". Hours do not wrap
// at a day, so 360000 s give "100:00".
QString horas(qint64 segundos)
{
    const qint64 minutos = segundos / 60;
    return QStringLiteral("%1:%2").arg(minutos / 60, 2, 10, QLatin1Char('0')).arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

// An end earlier than the start is taken as the next day: 23:30 to 01:15 is -80100 s, plus 86400
// gives 6300 s, or 1h45. Equal times give 0, not a whole day.
qint64 duracao(const QTime& inicio, const QTime& fim)
{
    qint64 s = inicio.secsTo(fim);
    if (s < 0) s += 24 * 3600;
    return s;
}

}  // namespace estcir

namespace {

// What sets one variant apart: the stored procedure, the column that names each line, the texts,
// the object names, and in legenda the window title that selects it.
struct EstCirDef {
    const char* procedimento;
    const char* coluna;
    const char* cabecalho;
    const char* titulo;
    const char* nomeForm;
    const char* legenda;
    const char* consulta;
};
// The order is relied on: the rows are indexed by the value of Tipo, by the positions in
// relatorio, and showEvent takes row 0 as the professional variant.
const EstCirDef kEstCir[] = {
    {"relestcirprof", "MEDICOS", "Profissional", "Relatório Quantitativo de Cirurgia por Profissional", "RelEstCirProf",
     "Estatistica de Marcação Cirurgica-Profissional", "EstCirProf"},
    {"relestcirespec", "ESPECIALIDADE", "Especialidade", "Relatório Quantitativo de Cirurgia por Especialidade", "EstCirEspec",
     "Estatistica de Marcação Cirurgica-Especialidade", "EstCirEspec"},
    {"relestcirconv", "CONVENIO", "Convênio", "Relatório Quantitativo de Cirurgia por Convênio", "EstCirConv",
     "Estatistica de Marcação Cirurgica-Convênio", "EstCirConv"},
    {"relestcirproc", "PROCEDIMENTO", "Procedimento", "Relatório Quantitativo de Cirurgia por Procedimento", "RelEstCirProc",
     "Estatistica de Marcação Cirurgica-Procedimento", "EstCirProc"},
};
// Four programmed counts, then the same four for the unprogrammed ones. The headings and the
// totals in Documento go by these positions, so a change of order here must be made there too.
const char* const kEstCirColunas[] = {"PRREGIS", "PRREALI", "PRSUSPE", "PROBITO", "NPREGIS", "NPREALI", "NPSUSPE", "NPOBITO"};

// A column the procedure does not return counts as 0, like a null one.
int estCirInteiro(db::Query* q, const char* nome)
{
    db::Field* f = q->findField(QLatin1String(nome));
    return f && !f->isNull() ? f->asInteger() : 0;
}

// The hour may be stored as a plain time or as a date with time; the date part is dropped, and
// duracao sorts out midnight.
QTime estCirHora(db::Field* f)
{
    const QVariant v = f->value();
    return v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time();
}

}  // namespace

TRelEstCir::TRelEstCir(Tipo tipo, QObject* parent) : QObject(parent), m_tipo(tipo)
{
    const EstCirDef& d = kEstCir[static_cast<int>(tipo)];
    EstCir = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    EstCir->setObjectName(QLatin1String(d.consulta));
    // The procedure takes six parameters in every variant, the range of professionals included,
    // also for the report by procedure.
    QStringList sql{QStringLiteral("select * from %1(:inicio,:fim,:convinicio,:convfim,:medinicio,:medfim)").arg(QLatin1String(d.procedimento))};
    // The empty third line is the place of the room condition: BitBtn1Click writes it with
    // setSqlLine(2, ...), so these lines must keep their positions.
    if (tipo == Tipo::Profissional)
        sql << QStringLiteral("left join sala on (relestcirprof.sala=sala.sala and sala.tipo = 'S')") << QString();
    EstCir->setSql(sql);
    Marcacao = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    QStringList m{QStringLiteral("SELECT MARCACIRURGIA.HORA1, MARCACIRURGIA.HORA2, MARCACIRURGIA.PACIENTE, MARCACIRURGIA.DATA, MEDICOS.A_NOME, "
                                 "MARCACIRURGIA.FEITO, MARCACIRURGIA.OBSERVACAO"),
                  QStringLiteral("FROM MARCACIRURGIA "), QStringLiteral("INNER JOIN MEDICOS ON MEDICOS.A_MEDICOS = MARCACIRURGIA.A_MEDICOS"),
                  QStringLiteral("WHERE ( MARCACIRURGIA.DATA >= :inicio AND MARCACIRURGIA.DATA <= :fim  )")};
    // For procedures the bookings are not narrowed by professional, so this statement has four
    // parameters where the other variants have six; resumo picks its names by the same test.
    if (tipo == Tipo::Procedimento)
        m << QStringLiteral("AND ( MARCACIRURGIA.CONVENIO >= :convinicio  AND MARCACIRURGIA.CONVENIO <= :convfim ) AND (MARCACIRURGIA.PACIENTE IS NOT NULL)");
    else
        m << QStringLiteral("AND ( MARCACIRURGIA.CONVENIO >= :convinicio  AND MARCACIRURGIA.CONVENIO <= :convfim )")
          << QStringLiteral("AND ( MEDICOS.A_NOME >= :medinicio AND MEDICOS.A_NOME <= :medfim ) AND (MARCACIRURGIA.PACIENTE IS NOT NULL)");
    Marcacao->setSql(m);
}

TRelEstCir::~TRelEstCir() = default;

// Adds the four programmed counts of the row EstCir stands on: 5, 3, 1 and 0 give 9. It has a
// meaning only while that query is open on a row.
int TRelEstCir::TotalMarc() const
{
    return estCirInteiro(EstCir, "PRREGIS") + estCirInteiro(EstCir, "PRREALI") + estCirInteiro(EstCir, "PRSUSPE") + estCirInteiro(EstCir, "PROBITO");
}

void TRelEstCir::resumo()
{
    // The times and the suspended bookings of the same selection (the room aside).
    Marcacao->close();
    Marcacao->clearParams();
    const QStringList nomes = m_tipo == Tipo::Procedimento
                                  ? QStringList{QStringLiteral("inicio"), QStringLiteral("fim"), QStringLiteral("convinicio"), QStringLiteral("convfim")}
                                  : QStringList{QStringLiteral("inicio"), QStringLiteral("fim"), QStringLiteral("convinicio"),
                                                QStringLiteral("convfim"), QStringLiteral("medinicio"), QStringLiteral("medfim")};
    // The values are copied from EstCir, so the summary covers the ranges of the lines above it.
    for (const QString& n : nomes) Marcacao->setParam(n, EstCir->param(n));
    qint64 total = 0;
    int contados = 0;
    QStringList memo;
    for (Marcacao->open(); !Marcacao->eof(); Marcacao->next()) {
        db::Field* h1 = Marcacao->fieldByName(QStringLiteral("HORA1"));
        db::Field* h2 = Marcacao->fieldByName(QStringLiteral("HORA2"));
        // A booking lacking either time is left out of both the sum and the count, so it does not
        // pull the average down.
        if (!h1->isNull() && !h2->isNull()) {
            total += estcir::duracao(estCirHora(h1), estCirHora(h2));
            ++contados;
        }
        const QString feito = listcir::texto(Marcacao, "FEITO");
        // These two values of FEITO put the booking under "Marcações Suspensas". The heading is
        // added with the first one found, and with none the memo stays empty.
        if (feito == QLatin1String("0") || feito == QLatin1String("5")) {
            if (memo.isEmpty()) memo << QString() << QStringLiteral("Marcações Suspensas") << QString();
            memo << listcir::data(Marcacao, "DATA", "dd/MM/yy") + QStringLiteral("  ") +
                        core::CompletaEspacos(listcir::texto(Marcacao, "PACIENTE"), 30) + QStringLiteral("  ") +
                        core::CompletaEspacos(listcir::texto(Marcacao, "A_NOME"), 30)
                 << listcir::texto(Marcacao, "OBSERVACAO") << QString();
        }
    }
    Marcacao->close();
    w_TempoTotal = estcir::horas(total);
    // With no timed booking the division is skipped. Two bookings of 01:45 and 00:30 add up to
    // 8100 s: the total is "02:15" and the average, 4050 s, is "01:07".
    w_TempoMedio = contados == 0 ? QStringLiteral("00:00") : estcir::horas(total / contados);
    MemoOBS = memo.join(QLatin1Char('\n'));
}

// Builds the bands and lays the report out on the spot. The texts given as functions are evaluated
// during layout, when the query stands on the line being printed.
report::Document TRelEstCir::Documento()
{
    using namespace report;
    const EstCirDef& d = kEstCir[static_cast<int>(m_tipo)];
    // The dialog keeps the report object between prints, so the total starts again here and the
    // query is reopened to read with the current parameters from the first row.
    x_total = 0;
    EstCir->close();
    EstCir->open();
    Report r;
    r.title = QString::fromUtf8(d.titulo);
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(EstCir);
    const double L = r.page().bodyWidth();
    const Font v(QStringLiteral("Arial"), 8);
    const Font rot(QStringLiteral("Arial"), 8, true);
    // This setting changes two of the four headings, the first and the last of each group; the
    // counts beneath them come from the same columns either way.
    const bool semObito =
        Arquivos::IniConfig && Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("cirurgiasemobito"), QStringLiteral("0")).trimmed() ==
                                   QLatin1String("1");
    Band& tit = r.addBand(BandType::Title, relsql::kAlturaCabecalhoEmpresa + 38);
    relsql::cabecalhoEmpresa(tit, L, relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura), QStringLiteral("E-mail..:"));
    double y = relsql::kAlturaCabecalhoEmpresa;
    tit.addLabel(0, y, L, 7, r.title, Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;
    y += 8;
    tit.addLabel(0, y, 10, 5, QStringLiteral("Data:"), rot);
    tit.addLabel(10, y, 6, 5, QStringLiteral("de"), v);
    tit.addLabel(16, y, 22, 5, w_data1, v);
    tit.addLabel(38, y, 8, 5, QStringLiteral("até"), v);
    tit.addLabel(46, y, 22, 5, w_data2, v);
    tit.addLabel(0, y + 5, 20, 5, QStringLiteral("Convênios:"), rot);
    tit.addLabel(20, y + 5, L - 20, 5, w_convenio1, v);
    tit.addLabel(0, y + 10, 20, 5, QStringLiteral("Médicos:"), rot);
    tit.addLabel(20, y + 10, L - 20, 5, w_medico1, v);
    y += 16;
    // The name takes 62 and nine number columns take 14 each, 188 in all, which fits the 190 left
    // on A4 between margins of 10.
    const double xg = 62, wc = 14;
    tit.addLabel(xg + wc, y, 4 * wc, 4.5, QStringLiteral("Programadas"), rot).align = Align::Center;
    tit.addLabel(xg + 5 * wc, y, 4 * wc, 4.5, QStringLiteral("Não Programadas"), rot).align = Align::Center;
    tit.addLabel(0, y + 4.5, xg, 4.5, QString::fromUtf8(d.cabecalho), rot);
    tit.addLabel(xg, y + 4.5, wc, 4.5, QStringLiteral("Marcadas"), rot).align = Align::Right;
    const QStringList sub{semObito ? QStringLiteral("Agendado") : QStringLiteral("s/ Clas."), QStringLiteral("Realiza"), QStringLiteral("Suspens"),
                          semObito ? QStringLiteral("Reagen") : QStringLiteral("Obito")};
    // Column 0 is "Marcadas", so the eight counts start one place to the right. For i = 5 the
    // heading is "Realiza" at 62 + 6 * 14 = 146, over the values of NPREALI.
    for (int i = 0; i < 8; ++i) tit.addLabel(xg + (i + 1) * wc, y + 4.5, wc, 4.5, sub[i % 4], rot).align = Align::Right;

    // The detail and summary functions are stored in the bands and both need the same totals; the
    // shared pointer keeps the array alive as long as one of them holds it.
    auto somas = std::make_shared<std::array<int, 9>>();
    somas->fill(0);
    db::Query* q = EstCir;
    Band& det = r.addBand(BandType::Detail, 4.5);
    // A long name (a professional and the room, a procedure) wraps in its
    // column and the line grows.
    det.autoStretch = true;
    const Tipo tipo = m_tipo;
    det.addMemo(0, 0, xg, 4, [q, d, tipo] {
           QString nome = listcir::texto(q, d.coluna);
           // NOME comes from the join with the rooms; without a matching room it is empty and the
           // professional's name stands alone, with no dash.
           if (tipo == Tipo::Profissional && !listcir::texto(q, "NOME").isEmpty()) nome += QStringLiteral(" - ") + listcir::texto(q, "NOME");
           return nome;
       }).setFont(v);
    // Marcadas: the programmed surgeries only.
    det.addExpression(xg, 0, wc, 4, [this] { return QString::number(TotalMarc()); }).setFont(v).setAlign(Align::Right);
    for (int i = 0; i < 8; ++i)
        det.addExpression(xg + (i + 1) * wc, 0, wc, 4, [q, i] { return QString::number(estCirInteiro(q, kEstCirColunas[i])); })
            .setFont(v)
            .setAlign(Align::Right);
    // Adds the row up as its line is about to print: position 0 holds the programmed total and
    // position i + 1 the column i of kEstCirColunas. The count of surgeries done, x_total, joins
    // programmed and unprogrammed.
    det.beforePrint = [this, q, somas](Band&) {
        x_total += estCirInteiro(q, "PRREALI") + estCirInteiro(q, "NPREALI");
        (*somas)[0] += TotalMarc();
        for (int i = 0; i < 8; ++i) (*somas)[i + 1] += estCirInteiro(q, kEstCirColunas[i]);
        return true;
    };

    Band& fim = r.addBand(BandType::Summary, 30);
    fim.autoStretch = true;
    fim.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    fim.addLabel(0, 1, xg, 4.5, QStringLiteral("Total"), rot);
    for (int i = 0; i < 9; ++i)
        fim.addExpression(xg + i * wc, 1, wc, 4.5, [somas, i] { return QString::number((*somas)[i]); }).setFont(rot).setAlign(Align::Right);
    fim.addLabel(0, 8, 60, 4.5, QStringLiteral("Total de Cirurgias Realizadas"), rot);
    // Brazilian grouping: 1234 prints as "1.234".
    fim.addExpression(60, 8, 30, 4.5, [this] { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(x_total); }).setFont(v);
    fim.addLabel(0, 13, 60, 4.5, QStringLiteral("Tempo Médio da Realiz. "), rot);
    fim.addExpression(60, 13, 30, 4.5, [this] { return w_TempoMedio; }).setFont(v);
    fim.addLabel(0, 18, 60, 4.5, QStringLiteral("Tempo Total de Utilização"), rot);
    fim.addExpression(60, 18, 30, 4.5, [this] { return w_TempoTotal; }).setFont(v);
    fim.addMemo(0, 24, L, 5, [this] { return MemoOBS; }).setFont(Font(QStringLiteral("Courier New"), 8));
    // The times and the memo are filled just before the summary prints. That is why they are added
    // above as functions: fixed labels would carry the values of the previous print.
    fim.beforePrint = [this](Band&) {
        resumo();
        return true;
    };
    listcir::rodape(r, L, QString::fromUtf8(d.nomeForm), false, listcir::corEmpresa1());
    // The layout needs the query open, so closing it waits until the document is complete.
    report::Document doc = r.layout();
    EstCir->close();
    return doc;
}

// ================= the dialog

namespace {

// Fills a list from a query, in the query's order. An item shows name and code, keeps the code as
// its data and the bare name under UserRole + 1, which the range of professionals and the printed
// heading read. The query is closed at the end so the caller can run it again or give it another
// statement.
void estCirEnche(QComboBox* lista, db::Query* q, const char* chave, const char* nome)
{
    lista->clear();
    for (q->open(); !q->eof(); q->next())
    {
        lista->addItem(listcir::texto(q, nome) + QStringLiteral(" - ") + listcir::texto(q, chave), q->fieldByName(QLatin1String(chave))->value());
        lista->setItemData(lista->count() - 1, listcir::texto(q, nome), Qt::UserRole + 1);
    }
    q->close();
}

}  // namespace

TFiltroEstatCir::TFiltroEstatCir(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FiltroEstatCir"));
    setWindowTitle(QStringLiteral("Estatistica do Centro Cirurgico"));
    auto* raiz = new QVBoxLayout(this);
    // Nine digits at most, so a code typed always fits an int.
    auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this);
    // Builds one "De/Ate" group and hands its controls back through the pointer references. It is
    // a local helper, apart from the method faixa, which writes the range as text.
    const auto faixa = [&](const QString& titulo, QCheckBox*& todos, QLineEdit*& e1, QComboBox*& l1, QLineEdit*& e2, QComboBox*& l2,
                           const char* n1, const char* n2, filtrocir::Consulta consulta) {
        auto* g = new QGroupBox(titulo, this);
        auto* gl = new QGridLayout(g);
        todos = new QCheckBox(QStringLiteral("Todos"), g);
        todos->setChecked(true);
        e1 = new QLineEdit(g);
        e1->setObjectName(QLatin1String(n1));
        e2 = new QLineEdit(g);
        e2->setObjectName(QLatin1String(n2));
        l1 = new QComboBox(g);
        l2 = new QComboBox(g);
        for (QLineEdit* e : {e1, e2}) {
            e->setValidator(digitos);
            e->setMaximumWidth(80);
        }
        for (QComboBox* l : {l1, l2}) {
            l->setMaxVisibleItems(15);
            l->setMinimumWidth(300);
            ui::fitWidestItem(l);
        }
        gl->addWidget(todos, 0, 0, 1, 3);
        gl->addWidget(new QLabel(QStringLiteral("De"), g), 1, 0);
        gl->addWidget(e1, 1, 1);
        gl->addWidget(l1, 1, 2);
        gl->addWidget(new QLabel(QStringLiteral("Ate"), g), 2, 0);
        gl->addWidget(e2, 2, 1);
        gl->addWidget(l2, 2, 2);
        raiz->addWidget(g);
        filtrocir::ligaCodigo(this, e1, l1, consulta);
        filtrocir::ligaCodigo(this, e2, l2, consulta);
        return g;
    };
    faixa(QStringLiteral(" Profissional "), w_TodosMedicos, edMedico1, w_Medico1, edMedico2, w_Medico2, "edMedico1", "edMedico2", filtrocir::Consulta::Medicos)
        ->setObjectName(QStringLiteral("w_Medicos"));
    w_TodosMedicos->setObjectName(QStringLiteral("w_TodosMedicos"));

    auto* datas = new QGroupBox(QStringLiteral(" Intervalo de Datas "), this);
    datas->setObjectName(QStringLiteral("w_Data"));
    auto* gd = new QGridLayout(datas);
    w_Intervalo = new QComboBox(datas);
    // The position of each entry is what goes to DataInicialPeriodo and DataFinalPeriodo, so the
    // order of the texts matters.
    w_Intervalo->addItems({QStringLiteral("Hoje"), QStringLiteral("Ontem"), QStringLiteral("Ultimos 7 dias"), QStringLiteral("Mês atual"),
                           QStringLiteral("Ultimo Mês"), QStringLiteral("Ultimos 30 dias")});
    w_Data1 = new QDateEdit(QDate::currentDate(), datas);
    w_Data2 = new QDateEdit(QDate::currentDate(), datas);
    for (QDateEdit* e : {w_Data1, w_Data2}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    gd->addWidget(new QLabel(QStringLiteral("Intervalo"), datas), 0, 0);
    gd->addWidget(w_Intervalo, 0, 1);
    gd->addWidget(new QLabel(QStringLiteral("Inicial"), datas), 1, 0);
    gd->addWidget(w_Data1, 1, 1);
    gd->addWidget(new QLabel(QStringLiteral("Final"), datas), 2, 0);
    gd->addWidget(w_Data2, 2, 1);
    raiz->addWidget(datas);

    faixa(QStringLiteral(" Convênios  "), w_TodosConvenios, edConvenio1, w_Convenio1, edConvenio2, w_Convenio2, "edConvenio1", "edConvenio2",
          filtrocir::Consulta::Convenios)
        ->setObjectName(QStringLiteral("w_Convenios"));
    w_TodosConvenios->setObjectName(QStringLiteral("w_TodosConvenios"));

    GrupoSala = new QGroupBox(QStringLiteral("Sala de Cirurgia"), this);
    auto* gs = new QHBoxLayout(GrupoSala);
    Edit1 = new QLineEdit(GrupoSala);
    Edit1->setValidator(digitos);
    Edit1->setMaximumWidth(60);
    DBLookupComboBox1 = new QComboBox(GrupoSala);
    CheckBox9 = new QCheckBox(QStringLiteral("Todos"), GrupoSala);
    CheckBox9->setChecked(true);
    gs->addWidget(new QLabel(QStringLiteral("Sala:"), GrupoSala));
    gs->addWidget(Edit1);
    gs->addWidget(DBLookupComboBox1, 1);
    gs->addWidget(CheckBox9);
    raiz->addWidget(GrupoSala);
    // The room has no lookup of its own: its edit and list follow each other.
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { filtrocir::segue(Edit1, DBLookupComboBox1); });
    // The activated signal answers to the user's choice alone, so selecting an item from code does
    // not write back into the edit.
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this] { Edit1->setText(DBLookupComboBox1->currentData().toString()); });

    auto* botoes = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("&Tela"), this);
    BitBtn2 = new QPushButton(QStringLiteral("&Impressora"), this);
    BitBtn3 = new QPushButton(QStringLiteral("&Fechar"), this);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) {
        // Enter moves to the next field in keyPressEvent; an auto-default button would take the
        // key and print.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    // The insurers by code and the professionals by name, both read here
    // (the shared lists of other windows keep their order); the surgical rooms.
    db::Query c(SGBD()->Fatura, SGBD()->TransFatura);
    c.setSql(QStringLiteral("SELECT CONVENIO, A_NOME FROM CONVENIO ORDER BY CONVENIO"));
    estCirEnche(w_Convenio1, &c, "CONVENIO", "A_NOME");
    estCirEnche(w_Convenio2, &c, "CONVENIO", "A_NOME");
    c.setSql(QStringLiteral("SELECT A_MEDICOS, A_NOME FROM MEDICOS WHERE A_NOME IS NOT NULL ORDER BY A_NOME"));
    estCirEnche(w_Medico1, &c, "A_MEDICOS", "A_NOME");
    estCirEnche(w_Medico2, &c, "A_MEDICOS", "A_NOME");
    c.setSql(QStringLiteral("SELECT SALA, NOME FROM SALA WHERE TIPO = 'S' ORDER BY SALA"));
    estCirEnche(DBLookupComboBox1, &c, "SALA", "NOME");
    // Selects the first and last items and records their codes, which faixa later compares to
    // recognise the whole range. Insurers 1, 4 and 9 give De 1 and Ate 9. Professionals are sorted
    // by name, so their first code may well be higher than their last. An empty list leaves
    // everything as it was.
    const auto pontas = [](QComboBox* l1, QLineEdit* e1, QComboBox* l2, QLineEdit* e2, QVariant& a, QVariant& b) {
        if (l1->count() == 0) return;
        l1->setCurrentIndex(0);
        l2->setCurrentIndex(l2->count() - 1);
        a = l1->currentData();
        b = l2->currentData();
        e1->setText(a.toString());
        e2->setText(b.toString());
    };
    pontas(w_Convenio1, edConvenio1, w_Convenio2, edConvenio2, m_conv1, m_conv2);
    pontas(w_Medico1, edMedico1, w_Medico2, edMedico2, m_med1, m_med2);
    // The list selects its first room by itself when filled; the edit is brought level with it.
    if (DBLookupComboBox1->count() > 0) Edit1->setText(DBLookupComboBox1->currentData().toString());

    const auto habilita = [](QCheckBox* todos, std::initializer_list<QWidget*> ws) {
        for (QWidget* w : ws) w->setEnabled(!todos->isChecked());
    };
    habilita(w_TodosMedicos, {edMedico1, edMedico2, w_Medico1, w_Medico2});
    habilita(w_TodosConvenios, {edConvenio1, edConvenio2, w_Convenio1, w_Convenio2});
    habilita(CheckBox9, {Edit1, DBLookupComboBox1});
    // Professionals: ticking only locks the range chosen.
    connect(w_TodosMedicos, &QCheckBox::toggled, this, [this, habilita] { habilita(w_TodosMedicos, {edMedico1, edMedico2, w_Medico1, w_Medico2}); });
    // Insurers: ticking gives the whole range again.
    connect(w_TodosConvenios, &QCheckBox::toggled, this, [this, habilita, pontas] {
        habilita(w_TodosConvenios, {edConvenio1, edConvenio2, w_Convenio1, w_Convenio2});
        if (w_TodosConvenios->isChecked()) pontas(w_Convenio1, edConvenio1, w_Convenio2, edConvenio2, m_conv1, m_conv2);
    });
    // Ticking returns to the first room, but that room does not filter anything: BitBtn1Click
    // skips the condition while the box is ticked.
    connect(CheckBox9, &QCheckBox::toggled, this, [this, habilita] {
        habilita(CheckBox9, {Edit1, DBLookupComboBox1});
        if (CheckBox9->isChecked() && DBLookupComboBox1->count() > 0) {
            DBLookupComboBox1->setCurrentIndex(0);
            Edit1->setText(DBLookupComboBox1->currentData().toString());
        }
    });
    connect(w_Intervalo, &QComboBox::activated, this, [this] {
        w_Data1->setDate(core::DataInicialPeriodo(w_Intervalo->currentIndex()));
        w_Data2->setDate(core::DataFinalPeriodo(w_Intervalo->currentIndex()));
    });
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(false); }));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(true); }));
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

TFiltroEstatCir::~TFiltroEstatCir() = default;

// The title is read when the window is shown because it is set from outside after construction;
// the constructor's own title matches no variant. The room is offered for the professional report
// alone, the one whose statement joins the rooms.
void TFiltroEstatCir::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    GrupoSala->setVisible(windowTitle() == QString::fromUtf8(kEstCir[0].legenda));
}

void TFiltroEstatCir::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Finds the variant whose legenda equals the window title and makes its report on first use, as a
// child of the dialog. A title outside the table gives null, and BitBtn1Click then does nothing.
TRelEstCir* TFiltroEstatCir::relatorio()
{
    // Addresses of the members, in the order of kEstCir, so that the report created below is
    // stored in the member itself and found there next time.
    TRelEstCir** formas[] = {&RelEstCirProf, &RelEstCirEspec, &RelEstCirConv, &RelEstCirProc};
    for (int i = 0; i < 4; ++i)
        if (windowTitle() == QString::fromUtf8(kEstCir[i].legenda)) {
            if (!*formas[i]) {
                switch (i) {
                case 0: *formas[i] = new TRelEstCirProf(this); break;
                case 1: *formas[i] = new TRelEstCirEspec(this); break;
                case 2: *formas[i] = new TRelEstCirConv(this); break;
                default: *formas[i] = new TRelEstCirProc(this); break;
                }
            }
            return *formas[i];
        }
    return nullptr;
}

QString TFiltroEstatCir::faixa(QLineEdit* a, QComboBox* la, QLineEdit* b, QComboBox* lb, const QVariant& primeiro, const QVariant& ultimo,
                               const QString& todos) const
{
    if (a->text().trimmed() == primeiro.toString() && b->text().trimmed() == ultimo.toString()) return todos;
    const auto nome = [](QComboBox* l) { return l->currentData(Qt::UserRole + 1).toString(); };
    return QStringLiteral("de ") + a->text().trimmed() + QLatin1Char('-') + nome(la) + QStringLiteral(" até ") + b->text().trimmed() +
           QLatin1Char('-') + nome(lb);
}

// Passes the chosen ranges to the report, then prints to the screen or, with direto, to the
// printer. The checks come before the query is touched, so a refused range leaves the last
// parameters in place.
void TFiltroEstatCir::BitBtn1Click(bool direto)
{
    TRelEstCir* rel = relatorio();
    if (!rel) return;
    bool ok1 = false, ok2 = false;
    const int conv1 = edConvenio1->text().trimmed().toInt(&ok1);
    const int conv2 = edConvenio2->text().trimmed().toInt(&ok2);
    // An empty edit fails the conversion as well, so both ends are demanded.
    if (!ok1 || !ok2) {
        ui::warning(QStringLiteral("Informe os códigos dos convênios (De e Ate)."));
        return;
    }
    // The lists are made to follow the codes typed before their names are read, as a code may have
    // changed without its list.
    filtrocir::segue(edMedico1, w_Medico1);
    filtrocir::segue(edMedico2, w_Medico2);
    const auto nome = [](QComboBox* l) { return l->currentData(Qt::UserRole + 1).toString(); };
    db::Query* q = rel->EstCir;
    q->close();
    // The report object is reused, so a room parameter from the previous print must not linger in
    // a statement that no longer has it.
    q->clearParams();
    q->setParam(QStringLiteral("inicio"), w_Data1->date());
    q->setParam(QStringLiteral("fim"), w_Data2->date());
    q->setParam(QStringLiteral("convinicio"), conv1);
    q->setParam(QStringLiteral("convfim"), conv2);
    // Professionals are limited by name, not by code: the codes merely pick the two names, and the
    // range is everyone alphabetically between them.
    q->setParam(QStringLiteral("medinicio"), nome(w_Medico1));
    q->setParam(QStringLiteral("medfim"), nome(w_Medico2));
    if (rel->tipo() == TRelEstCir::Tipo::Profissional) {
        if (CheckBox9->isChecked() || Edit1->text().trimmed().isEmpty()) {
            // Blanks the condition a previous print may have left in this line.
            q->setSqlLine(2, QString());
        } else {
            // A condition on the joined table also drops the lines with no matching room, which
            // the left join alone would keep.
            q->setSqlLine(2, QStringLiteral("WHERE sala.sala = :SALA"));
            q->setParam(QStringLiteral("SALA"), Edit1->text().trimmed().toInt());
        }
    }
    rel->w_data1 = w_Data1->date().toString(QStringLiteral("dd/MM/yyyy"));
    rel->w_data2 = w_Data2->date().toString(QStringLiteral("dd/MM/yyyy"));
    rel->w_convenio1 = faixa(edConvenio1, w_Convenio1, edConvenio2, w_Convenio2, m_conv1, m_conv2, QStringLiteral("Todos os Convênios"));
    rel->w_medico1 = faixa(edMedico1, w_Medico1, edMedico2, w_Medico2, m_med1, m_med2, QStringLiteral("Todos os Profissionais"));
    // Documento runs here, after the parameters and the heading texts are set, as it reads both.
    listcir::emite(rel->Documento(), direto, this);
}
