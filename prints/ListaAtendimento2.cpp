/*
 * Prints one professional's attendances of one day as a table with a colour square and a state
 * picture in each row. The constructor sets the statement, and Prepara binds the parameters, opens
 * the query, builds the bands and leaves the pages in Documento. The detail items read the query's
 * current row through callbacks during layout, so the query must stay open until layout has
 * returned. Documento is cleared on each run, so after a false result it holds no earlier list.
 */
#include "prints/ListaAtendimento2.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <memory>

#include "core/Formatacao.h"
#include "data/Dados.h"
#include "data/ArquivosValores.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"

namespace {

// The company's report colour (EMPRESAS.CORRELATORIO); invalid when empty.
// A text that is no colour stops the print.
QColor lista2CorRelatorio()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The company with the lowest CODIGO decides the colour, independently of the company that the
    // ini file names for the page header.
    q.setSql(QStringLiteral("SELECT FIRST 1 CORRELATORIO FROM EMPRESAS ORDER BY CODIGO"));
    q.open();
    const QString texto = q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
    // The invalid colour tells Prepara to leave out the coloured strips.
    if (texto.isEmpty()) return {};
    bool ok = false;
    const QColor cor = ui::colorFromString(texto, &ok);
    // The exception passes through Prepara, which does not catch it; Documento is already blank by
    // then, so no older list can be printed by mistake.
    if (!ok) throw db::Error(QStringLiteral("'") + texto + QStringLiteral("' não é um valor inteiro válido"));
    return cor;
}

// A missing field and a null both give an empty text. With a format the field is read as date and
// time; without one, its trimmed text goes through core::TextoImpresso together with the field
// name.
QString lista2Texto(db::Query* q, const char* campo, const char* formato = nullptr)
{
    const db::Field* f = q->findField(QLatin1String(campo));
    if (!f || f->isNull()) return {};
    return formato ? f->asDateTime().toString(QLatin1String(formato)) : core::TextoImpresso(f->fieldName(), f->asString().trimmed());
}

}  // namespace

TListaAtendimento2::TListaAtendimento2(QObject* parent) : QObject(parent)
{
    // The object may be created before the database module exists, hence the null checks; Prepara
    // sets connection and transaction again. The query has this object as its parent and is
    // deleted with it.
    ListaPaciente = new db::Query(SGBD() ? SGBD()->Fatura : nullptr, SGBD() ? SGBD()->TransFatura : nullptr, this);
    ListaPaciente->setObjectName(QStringLiteral("ListaPaciente"));
    ListaPaciente->setSql(QStringList{
        QStringLiteral("SELECT CPS1.CODIGOCPS, CPS1.CODIGOPAC, CPS1.A_HORA, PACIENTE.A_NOME, PACIENTE.NASC, CPS1.CONVENIO, "
                       "CONVENIO.A_NOME AS NOMECONVENIO, CPS1.ESTADO, CPS1.GRAVIDADE, CPS1.A_CID"),
        QStringLiteral(", case gravidade when 'O' then 1 when 'L' then 2 when 'A' then 3 when 'E' then 4 else 5 end as ordem"),
        QStringLiteral("FROM CPS1"), QStringLiteral("INNER JOIN PACIENTE ON (PACIENTE.CODIGOPAC=CPS1.CODIGOPAC)"),
        QStringLiteral("INNER JOIN CONVENIO ON (CONVENIO.CONVENIO=CPS1.CONVENIO)"), QString(),
        QStringLiteral("WHERE CPS1.MEDRESP = :MEDRESP AND CPS1.A_DATAFAT = :DATA"), QString(), QString(), QString(), QString()});
}

TListaAtendimento2::~TListaAtendimento2() = default;

QColor TListaAtendimento2::CorGravidade(const QString& gravidade)
{
    const QString g = gravidade.trimmed();
    if (g == QLatin1String("O")) return QColor(Qt::red);
    // The number carries red in its lowest byte: FF red, 80 green and 40 blue make the orange.
    if (g == QLatin1String("L")) return ui::colorFromNumber(0x4080FF);
    if (g == QLatin1String("A")) return QColor(Qt::yellow);
    if (g == QLatin1String("Z")) return QColor(Qt::blue);
    if (g == QLatin1String("E")) return QColor(Qt::green);
    return QColor(Qt::white);
}

// Draws text on an image, so it needs a running QGuiApplication.
QImage TListaAtendimento2::ImagemEstado(const QString& estado)
{
    // One picture per state: a disc of the state's colour with its number.
    static const QColor cores[] = {QColor(160, 160, 160), QColor(128, 128, 128), QColor(0, 102, 204), QColor(230, 150, 0),
                                   QColor(0, 150, 60),    QColor(180, 0, 0),     QColor(120, 60, 160), QColor(0, 128, 128),
                                   QColor(90, 90, 0),     QColor(60, 60, 60)};
    bool ok = false;
    int n = estado.trimmed().toInt(&ok);
    // An empty or non-numeric state is drawn as 1.
    if (!ok || estado.trimmed().isEmpty()) n = 1;
    QImage img(48, 48, QImage::Format_ARGB32);
    // A new QImage has undefined contents; without this fill the corners around the disc would
    // show random pixels.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The double remainder keeps the index within 0 to 9 for negative numbers too: 12 takes colour
    // 2, and -3 gives -3 + 10 = 7. The disc still shows the full number.
    p.setBrush(cores[(n % 10 + 10) % 10]);
    p.setPen(Qt::NoPen);
    p.drawEllipse(4, 4, 40, 40);
    p.setPen(Qt::white);
    QFont fonte = p.font();
    fonte.setPixelSize(26);
    fonte.setBold(true);
    p.setFont(fonte);
    p.drawText(QRect(4, 4, 40, 40), Qt::AlignCenter, QString::number(n));
    // The painter has to let go of the image before it is returned.
    p.end();
    return img;
}

bool TListaAtendimento2::Prepara(int medico, const QDate& dia)
{
    using namespace report;
    db::Query* q = ListaPaciente;
    // Closed first, because the query may still be open from a run that ended in an exception, and
    // connection and parameters are about to change.
    q->close();
    q->setDatabase(SGBD()->Fatura);
    q->setTransaction(SGBD()->TransFatura);
    q->setParam(QStringLiteral("MEDRESP"), medico);
    // The filter compares for equality, so the day is passed as midnight, without a time of its
    // own.
    q->setParam(QStringLiteral("DATA"), QDateTime(dia, QTime(0, 0)));
    q->open();
    Documento = Document();
    if (q->isEmpty()) {
        q->close();
        return false;
    }
    const QColor cor = lista2CorRelatorio();
    Report r;
    r.title = QStringLiteral("Lista de Atendimentos (profissional)");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(q);
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 8);
    const Font t(QStringLiteral("Arial"), 8, true);

    Band& cab = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 9);
    const QString empresa =
        Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("empresa")) : QString();
    relsql::cabecalhoEmpresa(cab, L, relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, empresa), QStringLiteral("E-mail..:"));
    cab.addLabel(0, relsql::kAlturaCabecalhoEmpresa + 1, L, 6, QStringLiteral("Lista de Atendimentos (profissional)"),
                 Font(QStringLiteral("Arial"), 12, true))
        .align = Align::Center;

    // Positions and widths go in pairs with the captions, with a gap of 1 between columns: 18 + 21
    // = 39, and the next starts at 40. The last column takes the rest of L. A change here must be
    // made in both arrays.
    const double x[] = {0, 18, 40, 120, 143, 158, 172};
    const double w[] = {17, 21, 79, 22, 14, 13, L - 172};
    const QString titulos[] = {QStringLiteral("Atend."), QStringLiteral("Gravidade"), QStringLiteral("Paciente"),
                               QStringLiteral("Nascimento"), QStringLiteral("Hora"), QStringLiteral("Status"),
                               QStringLiteral("Prontuário")};
    Band& colunas = r.addBand(BandType::ColumnHeader, 6);
    // The strip is added before the captions so that they lie on top of it.
    if (cor.isValid()) colunas.addLabel(0, 0, L, 6, QString()).background = cor;
    for (int i = 0; i < 7; ++i) colunas.addLabel(x[i], 1, w[i], 4.5, titulos[i], t);

    Band& det = r.addBand(BandType::Detail, 7);
    det.addDbText(x[0], 1.5, w[0], 4.5, QStringLiteral("CODIGOCPS")).font = f;
    Item& quadrado = det.addLabel(x[1], 1, 5, 5, QString());
    quadrado.frame = Frame::box();
    det.addDbText(x[1] + 7, 1.5, w[1] - 7, 4.5, QStringLiteral("GRAVIDADE")).font = f;
    det.addDbText(x[2], 1.5, w[2], 4.5, QStringLiteral("A_NOME")).font = f;
    det.addExpression(x[3], 1.5, w[3], 4.5, [q] { return lista2Texto(q, "NASC", "dd/MM/yyyy"); }).font = f;
    det.addExpression(x[4], 1.5, w[4], 4.5, [q] { return lista2Texto(q, "A_HORA", "hh:mm"); }).font = f;
    // The picture given here only fills the place; beforePrint puts in the one of each row.
    ImageItem& estado = det.addImage(x[5] + 3, 0.5, 6, 6, ImagemEstado(QString()));
    det.addDbText(x[6], 1.5, w[6], 4.5, QStringLiteral("CODIGOPAC")).font = f;
    // Sets the square and the picture from the current row before it is printed. The lambda holds
    // references to items owned by the band and the bare query pointer, all of which live until
    // layout has returned.
    det.beforePrint = [q, &quadrado, &estado](Band&) {
        quadrado.background = CorGravidade(lista2Texto(q, "GRAVIDADE"));
        estado.image = ImagemEstado(lista2Texto(q, "ESTADO"));
        return true;
    };

    Band& rodape = r.addBand(BandType::PageFooter, 7);
    if (cor.isValid()) rodape.addLabel(0, 0, L, 6, QString()).background = cor;
    // The single quotes keep the caption from being read as format letters, such as the H of
    // "Horário".
    rodape.addSystemData(0, 1, 35, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = f;
    rodape.addSystemData(35, 1, 35, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = f;
    rodape.addSystemData(70, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = f;
    TDados* d = Dados();
    // The user's name is read only when the dataset exists, is open and has a row; in any other
    // case the footer stays blank there.
    const QString usuario = d && DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active() && !DadosUsuarios()->Vendedor->isEmpty()
                                ? DadosUsuarios()->Vendedor->fieldByName(QStringLiteral("A_NOME"))->asString().trimmed()
                                : QString();
    rodape.addLabel(100, 1, L - 100, 4, usuario, f).align = Align::Right;

    // Must come before the close below, since the rows are read here.
    Documento = r.layout();
    q->close();
    return true;
}
