/*
 * Builds the prescriptions tab of the inpatient window: a list of one attendance's prescriptions
 * above, and the items of the selected one below. The two queries are tied as master and detail,
 * so the current row of the list decides which items are read and which hours head the twelve slot
 * columns. Nothing is read until carrega receives the attendance number and this tab as the page;
 * any other page, or an empty number, closes both queries. The attendance is kept between calls,
 * because the check box filter and the patient lookup behind the item marks rely on it. Both grids
 * paint their own cells, with the drawing helpers below supplying marks, badges and slot pictures.
 */
#include "inpatient_record/PaginaPrescricoes.h"

#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QPen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>

#include "clinical_documents/xFicha_Prescricao.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/Log.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/MedicacaoRegras.h"

namespace listaprescricaoprontuario {

// Takes the first usable source in order: the hour stored with the prescription, the parameter,
// the configuration text, then 10. A null hour with parameter " " and configuration "7" gives 7;
// with both texts blank it gives 10. A stored 0 is a set hour and wins, since only null or blank
// values fall through. The result is not checked against a range of hours.
int HoraInicio(const QVariant& horaInicio, const QString& parametro, const QString& config)
{
    if (horaInicio.isValid() && !horaInicio.isNull() && !horaInicio.toString().trimmed().isEmpty()) return horaInicio.toInt();
    bool ok = false;
    // Blank or non-numeric text leaves ok false, so it moves on to the next source instead of
    // counting as hour 0.
    const int p = parametro.trimmed().toInt(&ok);
    if (ok) return p;
    const int c = config.trimmed().toInt(&ok);
    return ok ? c : 10;
}

}  // namespace

namespace {

// The number beside it is 0xD6D6D6; with three equal parts the byte order makes no difference
// here.
const QColor kPrescCinza(214, 214, 214);   // 14079702
// The decimal number keeps blue in its high byte: 11366973 is 0xAD723D, which gives red 0x3D,
// green 0x72 and blue 0xAD. Reading it as red first would swap red and blue.
const QColor kPrescTitulo(0x3D, 0x72, 0xAD);   // 11366973

// The high-alert and allergy marks of an item, high alert first.
void prescProntDesenhaMarcas(QPainter* p, const QRect& celula, const QString& estado)
{
    // The mark is a square as high as the cell less 2 pixels above and below. In a cell 44 wide
    // and 20 high it is 16 by 16 starting at x 2, and each further mark starts 18 pixels on, so
    // two marks end within 36 of the 44 pixels.
    QRect r = celula.adjusted(2, 2, 0, -2);
    r.setWidth(r.height());
    // The pen, brush and antialiasing set below are undone by the restore at the end, so they do
    // not carry over to whatever is drawn next with the same painter.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // IconesDoItem settles which marks there are and their order. "V" is drawn as a red disc with
    // "!", and whatever else it returns as an orange disc with "A".
    for (const QString& marca : prescricao::IconesDoItem(estado)) {
        p->setBrush(marca == QLatin1String("V") ? QColor(200, 30, 30) : QColor(230, 140, 0));
        p->setPen(Qt::NoPen);
        p->drawEllipse(r);
        p->setPen(Qt::white);
        p->drawText(r, Qt::AlignCenter, marca == QLatin1String("V") ? QStringLiteral("!") : QStringLiteral("A"));
        r.translate(r.width() + 2, 0);
    }
    p->restore();
}

// A small labelled badge (if needed, printed, take-home).
void prescProntDesenhaSelo(QPainter* p, const QRect& celula, const QString& texto, const QColor& cor)
{
    QRect r = celula.adjusted(2, 2, -2, -2);
    p->save();
    p->setPen(Qt::NoPen);
    p->setBrush(cor);
    p->drawRoundedRect(r, 3, 3);
    QFont f = p->font();
    f.setBold(true);
    // The label is scaled from the painter's current font, so a 10-point font gives 7.5 points;
    // the restore below brings the former font back.
    f.setPointSizeF(f.pointSizeF() * 0.75);
    p->setFont(f);
    p->setPen(Qt::white);
    p->drawText(r, Qt::AlignCenter, texto);
    p->restore();
}

// The state of a slot: "N" a grey line (no time there), "H", "S", "C" the
// pictures of the printed prescription; any other value as text.
bool prescProntDesenhaHorario(QPainter* p, const QRect& celula, const QString& ok)
{
    // The side is the shorter edge of the cell less 4 pixels, centred. A slot cell 24 wide and 20
    // high gives a square of 16, and the grey line then leaves a quarter of it, 4 pixels, free at
    // each end.
    const int lado = qMin(celula.width(), celula.height()) - 4;
    const QRect r(celula.center().x() - lado / 2, celula.center().y() - lado / 2, lado, lado);
    if (ok == QLatin1String("N")) {
        p->setPen(QPen(QColor(150, 150, 150), 2));
        p->drawLine(r.left() + lado / 4, r.center().y(), r.right() - lado / 4, r.center().y());
        return true;
    }
    const QImage& figura = fichaprescricao::IconeMarca(ok);
    // False tells the caller that nothing was drawn, and it then writes the value as text.
    if (figura.isNull()) return false;
    p->drawImage(r, figura);
    return true;
}

}  // namespace

// Creates the queries and data sources first, then the widgets bound to them, and adds the
// finished tab last. No query is opened here. The window's Transacao is read here for both
// queries, so it has to be set before this object is made.
TPrescricoesProntuario::TPrescricoesProntuario(TCad_Enfermagem* janela, QTabWidget* principal) : QObject(janela), m_janela(janela)
{
    TSGBD& s = *SGBD();
    ListaPrescricao = new db::Query(s.Fatura, janela->Transacao, this);
    ListaPrescricao->setObjectName(QStringLiteral("ListaPrescricao"));
    ListaPrescricao->keyFields = QStringLiteral("A_NOTAMED");
    // Each list entry is one SQL line, and abre replaces the WHERE line by its index: 0 select, 1
    // FROM, 2 INNER JOIN, 3 WHERE, 4 ORDER BY. Adding or joining entries before WHERE means
    // changing that index too. The inner join leaves out prescriptions whose A_MEDICOS has no
    // match in MEDICOS.
    ListaPrescricao->setSql(QStringList{
        QStringLiteral("select NotaMed.A_NOTAMED, NotaMed.PARACASA, NotaMed.A_MEDICOS, NotaMed.CODIGOCPS, NotaMed.A_CODIGO1, NotaMed.CODIGO, "
                       "NotaMed.DATAHORA, COALESCE(NotaMed.IMPRESSO,'') AS IMPRESSO, Medicos.A_NOME,  NotaMed.DATAHORAVALIDADEINI, "
                       "NotaMed.DATAHORAVALIDADE, COALESCE(NotaMed.ISOLAMENTO,'') AS ISOLAMENTO, COALESCE(NotaMed.INTERCORRENCIA,'') AS "
                       "INTERCORRENCIA, NotaMed.VERSAO, Notamed.IP, NotaMed.HORAINICIO"),
        QStringLiteral("FROM NOTAMED NotaMed"), QStringLiteral("INNER JOIN MEDICOS Medicos ON (Notamed.A_MEDICOS=Medicos.A_MEDICOS)  "),
        QStringLiteral("WHERE NotaMed.CODIGOCPS=:CODIGOCPS"), QStringLiteral("ORDER BY NotaMed.A_NOTAMED DESC")});
    for (const char* c : {"DATAHORA", "DATAHORAVALIDADEINI", "DATAHORAVALIDADE"})
        ListaPrescricao->addField(QLatin1String(c))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    auto* xLista = new db::DataSource(ListaPrescricao, this);
    xLista->setObjectName(QStringLiteral("xListaPrescricao"));

    ListaPrescricaoItem = new db::Query(s.Fatura, janela->Transacao, this);
    ListaPrescricaoItem->setObjectName(QStringLiteral("ListaPrescricaoItem"));
    ListaPrescricaoItem->setSql(QStringLiteral("select * from prescricao(:a_notamed)"));
    // No code here sets :a_notamed; its value comes from the list's current row through this link,
    // which is why the list must select A_NOTAMED.
    ListaPrescricaoItem->setMasterSource(xLista);
    // ESTADO is not returned by the procedure. The handler below fills it row by row, and it stays
    // unset for rows where that handler leaves early.
    ListaPrescricaoItem->addCalculatedField(QStringLiteral("ESTADO"), db::FieldType::String, 2);
    // The marks of a medicine: a high-alert product of its kit, a substance
    // the patient is allergic to. Both are shown when both hold.
    ListaPrescricaoItem->onCalcFields = [this](db::Query& q) {
        // Other kinds of item leave before any lookup, which matters because a medicine costs
        // several queries per row.
        if (regra::tx(&q, "TIPO").trimmed() != QLatin1String("Medicacao")) return;
        TSGBD& sg = *SGBD();
        if (!sg.Almoxa) return;
        db::Query kit(sg.Fatura, m_janela->Transacao);
        // The item's INDICE is the SEQUENCIA of its NOTAMED2 row, and that row leads to the kit.
        kit.setSql(QStringLiteral("SELECT A_KITS FROM NOTAMED2 WHERE SEQUENCIA = :SEQ"));
        kit.setParam(QStringLiteral("SEQ"), regra::inteiro(&q, "INDICE"));
        kit.open();
        // A missing row counts as 0, and a kit number of 0 or less ends the calculation without
        // marks.
        const int pacote = kit.isEmpty() ? 0 : kit.field(0)->asInteger();
        if (pacote <= 0) return;
        // Only the work from here on is shielded. An error in the NOTAMED2 query above still
        // reaches the caller, while one in paciente(), called inside the block, is logged and
        // leaves the item unmarked.
        try {
            const prescricao::Marcas m = prescricao::MarcasDoKit(*sg.Fatura, *m_janela->Transacao, *sg.Almoxa, *sg.TransAlmoxa, pacote, paciente());
            q.fieldByName(QStringLiteral("ESTADO"))->setValue(m.estado());
        } catch (...) {
            // A stock database out of reach leaves the item unmarked.
            os::logSwallowed("TPrescricoesProntuario::ListaPrescricaoItemCalcFields");
        }
    };
    auto* xItens = new db::DataSource(ListaPrescricaoItem, this);

    // Made without a parent: the addTab at the end hands it to the tab widget, which owns it from
    // then on.
    TabListaPrescricao = new QWidget;
    TabListaPrescricao->setObjectName(QStringLiteral("TabListaPrescricao"));
    auto* raiz = new QVBoxLayout(TabListaPrescricao);
    raiz->setContentsMargins(2, 2, 2, 2);
    raiz->setSpacing(2);
    auto* faixa = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("Lista de Prescrições do Paciente"), TabListaPrescricao);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    faixa->addWidget(titulo);
    faixa->addStretch(1);
    CheckBox17 = new QCheckBox(QStringLiteral("Somente Intercorrências"), TabListaPrescricao);
    CheckBox17->setObjectName(QStringLiteral("CheckBox17"));
    // The clicked signal comes from the user's action; ticking the box from code with setChecked
    // does not reopen the list.
    connect(CheckBox17, &QCheckBox::clicked, this, ui::guarded([this] { CheckBox17Click(); }));
    faixa->addWidget(CheckBox17);
    raiz->addLayout(faixa);
    auto* divisor = new QSplitter(Qt::Vertical, TabListaPrescricao);
    raiz->addWidget(divisor, 1);
    // A splitter lays out its children in the order they are created, so this grid must be made
    // before the lower panel to stay on top.
    GridListaPrescricoes = new ui::DBGrid(divisor);
    GridListaPrescricoes->setObjectName(QStringLiteral("GridListaPrescricoes"));
    GridListaPrescricoes->setDataSource(xLista);
    GridListaPrescricoes->setTitleColor(kPrescTitulo);
    GridListaPrescricoes->setColumns({{QStringLiteral("PARACASA"), QStringLiteral("*"), 30},
                                      {QStringLiteral("A_NOTAMED"), QStringLiteral("nº Prescrição"), 95},
                                      {QStringLiteral("DATAHORA"), QStringLiteral("Data/Hora"), 115},
                                      {QStringLiteral("A_MEDICOS"), QStringLiteral("Prof."), 45},
                                      {QStringLiteral("A_NOME"), QStringLiteral("Profissional"), 200},
                                      {QStringLiteral("IMPRESSO"), QStringLiteral("Imp"), 35},
                                      {QStringLiteral("HORAINICIO"), QStringLiteral("Inicio"), 45},
                                      {QStringLiteral("DATAHORAVALIDADEINI"), QStringLiteral("Valido de"), 115},
                                      {QStringLiteral("DATAHORAVALIDADE"), QStringLiteral("Valido até"), 115},
                                      {QStringLiteral("ISOLAMENTO"), QStringLiteral("Isolamento"), 80},
                                      {QStringLiteral("INTERCORRENCIA"), QStringLiteral("Intercorrência"), 95},
                                      {QStringLiteral("VERSAO"), QStringLiteral("Versão"), 70},
                                      {QStringLiteral("IP"), QStringLiteral("I.P."), 100}});
    GridListaPrescricoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridListaPrescricoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridListaPrescricoes->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& o, int linha, db::Field* f) {
        const bool comEstado = o.state & QStyle::State_Selected;
        // Rows 0, 2, 4 and so on are grey and the others take the base colour, but selection
        // overrides both.
        if (linha % 2 == 0 && !comEstado) {
            p->fillRect(o.rect, kPrescCinza);
        } else if (comEstado) {
            p->fillRect(o.rect, o.palette.color(QPalette::Highlight));
        } else {
            p->fillRect(o.rect, o.palette.color(QPalette::Base));
        }
        // Read by row number rather than from the field itself, because the cell being painted may
        // belong to a row other than the current record.
        const QString valor = GridListaPrescricoes->valueAt(linha, f->fieldName()).toString().trimmed();
        if (f->fieldName() == QLatin1String("IMPRESSO")) {
            // Only "S" gets a badge; for other values the cell keeps just its background, without
            // text.
            if (valor == QLatin1String("S")) prescProntDesenhaSelo(p, o.rect, QStringLiteral("Imp"), QColor(40, 120, 60));
            return true;
        }
        if (f->fieldName() == QLatin1String("PARACASA")) {
            if (valor == QLatin1String("S")) prescProntDesenhaSelo(p, o.rect, QStringLiteral("Casa"), QColor(60, 90, 170));
            return true;
        }
        p->setPen(comEstado ? o.palette.color(QPalette::HighlightedText) : QColor(Qt::black));
        p->drawText(o.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, f->dataSet()->displayTextAt(linha, f->index()));
        return true;
    };
    auto* baixo = new QWidget(divisor);
    auto* colunaBaixo = new QVBoxLayout(baixo);
    colunaBaixo->setContentsMargins(0, 0, 0, 0);
    auto* itens = new QLabel(QStringLiteral("Itens da Prescrição"), baixo);
    itens->setFont(negrito);
    colunaBaixo->addWidget(itens);
    DBGrid21 = new ui::DBGrid(baixo);
    DBGrid21->setObjectName(QStringLiteral("DBGrid21"));
    DBGrid21->setDataSource(xItens);
    DBGrid21->setTitleColor(kPrescTitulo);
    DBGrid21->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid21->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid21->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& o, int linha, db::Field* f) {
        const bool comEstado = o.state & QStyle::State_Selected;
        p->fillRect(o.rect, comEstado ? o.palette.color(QPalette::Highlight) : linha % 2 == 0 ? kPrescCinza : QColor(Qt::white));
        const QString nome = f->fieldName();
        const QString valor = DBGrid21->valueAt(linha, nome).toString().trimmed();
        if (nome == QLatin1String("ESTADO")) {
            prescProntDesenhaMarcas(p, o.rect, valor);
            return true;
        }
        if (nome == QLatin1String("SENECESSARIO")) {
            if (valor == QLatin1String("S")) prescProntDesenhaSelo(p, o.rect, QStringLiteral("SN"), QColor(110, 60, 160));
            return true;
        }
        // The prefix covers OK1 to OK12. When no picture exists for the value, the test fails and
        // the cell goes on to the text drawing below.
        if (nome.startsWith(QLatin1String("OK")) && prescProntDesenhaHorario(p, o.rect, valor)) return true;
        // A suspended item stays red, selected or not.
        const bool suspenso = DBGrid21->valueAt(linha, QStringLiteral("SUSPENSO")).toString().trimmed() == QLatin1String("S");
        // Suspension is tested before selection, so it wins over the highlight colour. SUSPENSO is
        // read from the row although the grid has no such column. Marks, badges and slot pictures
        // have already returned by now and keep their own colours.
        p->setPen(suspenso ? QColor(Qt::red) : comEstado ? o.palette.color(QPalette::HighlightedText) : QColor(Qt::black));
        p->drawText(o.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, f->dataSet()->displayTextAt(linha, f->index()));
        return true;
    };
    colunaBaixo->addWidget(DBGrid21, 1);
    // Gives the item grid its columns while the list is still closed; the hour then comes from the
    // window's parameter, the configuration or the default.
    AjustaTitulosHorarios();
    // The slot titles follow the prescription selected.
    connect(xLista, &db::DataSource::recordChanged, DBGrid21, [this] { ui::runGuarded([this] { AjustaTitulosHorarios(); }); });
    principal->addTab(TabListaPrescricao, QStringLiteral("Prescrições"));
}

// The item list leaves its master before the list goes.
TPrescricoesProntuario::~TPrescricoesProntuario() { ListaPrescricaoItem->setMasterSource(nullptr); }

// Finds the patient through the attendance's CPS1 row, or gives 0 when there is none. It depends
// on m_atendimento, which carrega stores before the items are opened.
int TPrescricoesProntuario::paciente() const
{
    db::Query q(SGBD()->Fatura, m_janela->Transacao);
    q.setSql(QStringLiteral("SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = :CPS"));
    q.setParam(QStringLiteral("CPS"), m_atendimento.toLongLong());
    q.open();
    return q.isEmpty() ? 0 : q.field(0)->asInteger();
}

// Rebuilds all columns of the item grid, since the slot titles depend on the starting hour of the
// current prescription. With the list closed or empty, hora stays invalid and HoraInicio turns to
// its other sources.
void TPrescricoesProntuario::AjustaTitulosHorarios()
{
    QVariant hora;
    if (ListaPrescricao->active() && !ListaPrescricao->isEmpty()) hora = ListaPrescricao->fieldByName(QStringLiteral("HORAINICIO"))->value();
    // Without a configuration file the text is empty, which HoraInicio passes over.
    const QString config = Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("prescricao"), QStringLiteral("inicio")) : QString();
    const int inicio = listaprescricaoprontuario::HoraInicio(hora, m_janela->inicioprescricao, config);
    m_titulos = TCad_PrescricaoMed::TitulosHorarios(inicio, m_janela->intervaloprescricao.trimmed() == QLatin1String("1"));
    QList<ui::GridColumn> colunas{{QStringLiteral("ESTADO"), QStringLiteral(" "), 44},
                                  {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320},
                                  {QStringLiteral("SENECESSARIO"), QStringLiteral("SN"), 30}};
    // Field names count from 1 and titles from 0: OK1 takes m_titulos[0] and OK12 takes
    // m_titulos[11], so at least twelve titles are needed.
    for (int i = 0; i < 12; ++i) colunas << ui::GridColumn{QStringLiteral("OK%1").arg(i + 1), m_titulos[i], 24};
    colunas << ui::GridColumn{QStringLiteral("OBS"), QStringLiteral("Observação Médica"), 200}
            << ui::GridColumn{QStringLiteral("OBS1"), QStringLiteral("Observação de Enfermagem"), 200};
    DBGrid21->setColumns(colunas);
}

// Closes the items before the list they follow and reopens in the opposite order, so that the
// items find a current prescription to take their parameter from. Both are closed before the SQL
// changes.
void TPrescricoesProntuario::abre()
{
    ListaPrescricaoItem->close();
    ListaPrescricao->close();
    // Both forms keep :CODIGOCPS, so the parameter set below fits either one. The plain form must
    // be written back as well, or the filter would remain after the box is cleared.
    ListaPrescricao->setSqlLine(3, CheckBox17->isChecked()
                                       ? QStringLiteral("WHERE NotaMed.CODIGOCPS=:CODIGOCPS AND NotaMed.INTERCORRENCIA='S' ")
                                       : QStringLiteral("WHERE NotaMed.CODIGOCPS=:CODIGOCPS"));
    ListaPrescricao->setParam(QStringLiteral("CODIGOCPS"), m_atendimento.toLongLong());
    ListaPrescricao->open();
    ListaPrescricaoItem->open();
    AjustaTitulosHorarios();
}

// Switches the page between open and closed: reading happens only for this tab with an attendance
// given, and calling it again with the same values reads everything afresh.
void TPrescricoesProntuario::carrega(QWidget* pagina, const QString& atendimento)
{
    // Stored before the page is tested, so a call for another page also replaces or clears the
    // attendance used by the check box and by paciente().
    m_atendimento = atendimento.trimmed();
    if (pagina == TabListaPrescricao && !m_atendimento.isEmpty()) {
        abre();
        return;
    }
    ListaPrescricaoItem->close();
    ListaPrescricao->close();
}

void TPrescricoesProntuario::CheckBox17Click()
{
    // Without an attendance there is nothing to query, but the tick is not lost: abre reads the
    // box itself the next time carrega opens the list.
    if (m_atendimento.isEmpty()) return;
    abre();
}
