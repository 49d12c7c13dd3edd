/*
 * Reads the wards and their beds from the database and shows them as rows of picture buttons. `le`
 * returns wards that already hold their beds, and `monta` turns that list into a panel for each
 * ward and a button for each bed, finding existing widgets by code so that a later pass renews
 * them instead of adding more. `atualiza` runs the two in that order. The pictures come from
 * `figuraEstado`, whose cache is shared by the map and the legend, so both show the same drawing
 * for a state.
 */
#include "inpatient/MapaLeitos.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtCore/QSize>
#include <QtGui/QPen>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace {

// Occupation is tested before the state, so an occupied bed is red whatever its state says. A
// state outside "1" to "4" falls through to purple, matching the "Reservado" that `nomeEstado`
// gives it.
QColor mapaLeitosCor(const QString& estado, bool ocupado)
{
    if (ocupado) return QColor(0xC0, 0x20, 0x20);
    if (estado == QLatin1String("1")) return QColor(0x2E, 0xA0, 0x3A);
    if (estado == QLatin1String("2")) return QColor(0xE0, 0x8A, 0x00);
    if (estado == QLatin1String("3")) return QColor(0x20, 0x50, 0xC0);
    if (estado == QLatin1String("4")) return QColor(0x80, 0x80, 0x80);
    return QColor(0x90, 0x40, 0xB0);
}

}  // namespace

namespace mapaLeitos {

// Wards are read first and beds are then hung on them, so an active ward without beds still comes
// back, with an empty list.
QList<Ala> le(db::Database* banco, db::Transaction* tr)
{
    QList<Ala> alas;
    // Ward code to index in `alas`. An index stays right while the list grows, where a pointer to
    // an element could be left dangling by `append`.
    QHash<int, qsizetype> posicao;
    db::Query a(banco, tr);
    // IS DISTINCT FROM also keeps rows whose flag is NULL; a plain `<> 'N'` would drop them.
    a.setSql(QStringList{QStringLiteral("SELECT A_ALA, A_NOME FROM ALAS"), QStringLiteral("WHERE ATIVO IS DISTINCT FROM 'N'"),
                         QStringLiteral("ORDER BY A_ALA DESC")});
    a.open();
    for (; !a.eof(); a.next()) {
        Ala ala;
        ala.ala = a.field(0)->asInteger();
        ala.nome = a.field(1)->asString().trimmed();
        posicao.insert(ala.ala, alas.size());
        alas.append(ala);
    }
    a.close();
    db::Query l(banco, tr);
    l.batchSize = 512;
    // The loop reads these columns by position, 0 to 7, so a column added or moved here must be
    // followed below. The left joins keep beds that have no occupant.
    l.setSql(QStringList{QStringLiteral("SELECT L.LEITO, L.A_GRUPO, L.A_NOME, L.ESTADO, L.CODIGOINT, P.A_NOME, P.NASC, P.SEXO"),
                         QStringLiteral("FROM LEITOS L"), QStringLiteral("LEFT JOIN CPS1 C ON (C.CODIGOCPS = L.CODIGOINT)"),
                         QStringLiteral("LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"),
                         QStringLiteral("WHERE L.A_ATIVO IS DISTINCT FROM 'N'"), QStringLiteral("ORDER BY L.A_GRUPO, L.LEITO")});
    l.open();
    for (; !l.eof(); l.next()) {
        const auto it = posicao.constFind(l.field(1)->asInteger());
        // The bed belongs to a ward the first statement left out.
        if (it == posicao.cend()) continue;
        Leito b;
        b.leito = l.field(0)->asInteger();
        b.ala = l.field(1)->asInteger();
        b.nome = l.field(2)->asString().trimmed();
        b.estado = l.field(3)->asString().trimmed();
        b.ocupante = l.field(4)->asLargeInt();
        b.paciente = l.field(5)->asString().trimmed();
        b.nascimento = l.field(6)->value().toDate();
        b.sexo = l.field(7)->asString().trimmed();
        alas[*it].leitos.append(b);
    }
    return alas;
}

QIcon figuraEstado(const QString& estado, bool ocupado)
{
    // Six pictures in all, drawn once for the run.
    static QHash<QString, QIcon> feitas;
    // Occupied beds share one entry whatever their state; a free bed is cached under its state
    // text.
    const QString chave = ocupado ? QStringLiteral("ocupado") : estado;
    if (const auto it = feitas.constFind(chave); it != feitas.cend()) return *it;
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor cor = mapaLeitosCor(estado, ocupado);
    g.setPen(cor.darker(140));
    g.setBrush(cor);
    g.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    // A bed: headboard, mattress and legs; a head on the pillow when occupied.
    g.setPen(QPen(Qt::white, 2));
    g.setBrush(Qt::NoBrush);
    g.drawLine(6, 8, 6, 25);
    g.drawLine(6, 19, 26, 19);
    g.drawLine(26, 19, 26, 25);
    g.setBrush(Qt::white);
    if (ocupado) {
        g.drawEllipse(QRectF(8, 11, 6, 6));
        g.drawRoundedRect(QRectF(15, 13, 11, 5), 2, 2);
    } else {
        g.drawRoundedRect(QRectF(8, 15, 5, 3), 1, 1);
    }
    // Painting must end before the pixmap is handed to the icon, which takes its own copy of it.
    g.end();
    return feitas.insert(chave, QIcon(p)).value();
}

// Anything but "1" to "4", blank text included, is named "Reservado". Occupation is no state here:
// `poeLegenda` writes that caption itself.
QString nomeEstado(const QString& estado)
{
    if (estado == QLatin1String("1")) return QStringLiteral("Livre");
    if (estado == QLatin1String("2")) return QStringLiteral("Em Limpeza");
    if (estado == QLatin1String("3")) return QStringLiteral("Em Reforma");
    if (estado == QLatin1String("4")) return QStringLiteral("Desativado");
    return QStringLiteral("Reservado");
}

QString dica(const Leito& l)
{
    QString t = l.nome;
    if (l.ocupante != 0) {
        t += QStringLiteral("\nInternamento no.: ") + QString::number(l.ocupante);
        t += QLatin1Char('\n') + l.paciente;
        // An invalid birth date leaves the label with nothing after it.
        t += QStringLiteral("\nNasc:") + (l.nascimento.isValid() ? l.nascimento.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        t += QStringLiteral("\nSexo:") + l.sexo;
    }
    return t;
}

void poeLegenda(QBoxLayout* linha, QWidget* dono)
{
    // "5" stands for the fallback state, so the legend shows the purple picture with "Reservado".
    for (const char* estado : {"1", "2", "3", "4", "5", "ocupado"}) {
        const QString e = QLatin1String(estado);
        const bool ocupado = e == QLatin1String("ocupado");
        auto* figura = new QLabel(dono);
        figura->setObjectName(ocupado ? QStringLiteral("ocupado") : e == QLatin1String("1") ? QStringLiteral("livre") : QStringLiteral("estado") + e);
        figura->setPixmap(figuraEstado(e, ocupado).pixmap(24, 24));
        linha->addWidget(figura);
        linha->addWidget(new QLabel(ocupado ? QStringLiteral("Ocupado") : nomeEstado(e), dono));
    }
    linha->addStretch(1);
}

void pintaTitulo(QWidget* w)
{
    TDados* d = Dados();
    if (!w || !d || !d->CorTitulo.isValid()) return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, d->CorTitulo);
    // Keeps the text readable on the chosen colour: RGB (0, 0, 128) has lightness 64, under 128,
    // and gets white text.
    p.setColor(QPalette::WindowText, d->CorTitulo.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black));
    w->setAutoFillBackground(true);
    w->setPalette(p);
}

}  // namespace mapaLeitos

TMapaLeitos::TMapaLeitos(QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("ScrollBox1"));
    setWidgetResizable(true);
    m_corpo = new QWidget;
    m_linhas = new QVBoxLayout(m_corpo);
    m_linhas->setContentsMargins(0, 0, 0, 0);
    m_linhas->setSpacing(0);
    // The stretch must stay the last item: it pushes the rows to the top, and `monta` inserts each
    // new row just before it.
    m_linhas->addStretch(1);
    setWidget(m_corpo);
}

void TMapaLeitos::monta(const QList<mapaLeitos::Ala>& alas)
{
    for (const mapaLeitos::Ala& a : alas) {
        QFrame* painel = m_paineis.value(a.ala);
        if (!painel) {
            painel = new QFrame(m_corpo);
            painel->setObjectName(QStringLiteral("Panel_Alas%1").arg(a.ala));
            painel->setFrameShape(QFrame::Panel);
            painel->setFrameShadow(QFrame::Raised);
            painel->setMinimumHeight(40);
            painel->setAutoFillBackground(true);
            QPalette cores = painel->palette();
            // Rows alternate by the number of panels made so far: the first sees 0 and is blue,
            // the second sees 1 and is white. The panel must therefore enter `m_paineis` only
            // after this.
            cores.setColor(QPalette::Window, m_paineis.size() % 2 == 0 ? QColor(166, 202, 240) : QColor(Qt::white));
            painel->setPalette(cores);
            auto* linha = new QHBoxLayout(painel);
            linha->setContentsMargins(4, 2, 4, 2);
            linha->setSpacing(4);
            auto* nome = new QLabel(a.nome, painel);
            nome->setObjectName(QStringLiteral("NomeAla%1").arg(a.ala));
            nome->setFixedWidth(192);
            nome->setWordWrap(true);
            linha->addWidget(nome);
            linha->addStretch(1);
            // With two rows and the stretch the count is 3, so the new row goes in at index 2.
            m_linhas->insertWidget(m_linhas->count() - 1, painel);
            m_paineis.insert(a.ala, painel);
        }
        // The cast holds because panels in `m_paineis` are created above with a QHBoxLayout.
        auto* linha = static_cast<QHBoxLayout*>(painel->layout());
        for (const mapaLeitos::Leito& l : a.leitos) {
            QToolButton* b = m_botoes.value(l.leito);
            if (!b) {
                b = new QToolButton(painel);
                b->setObjectName(QStringLiteral("Leito%1").arg(l.leito));
                b->setAutoRaise(true);
                b->setFixedSize(36, 36);
                b->setIconSize(QSize(32, 32));
                // New beds go after the ward's others, before the stretch.
                linha->insertWidget(linha->count() - 1, b);
                m_botoes.insert(l.leito, b);
            }
            b->setIcon(mapaLeitos::figuraEstado(l.estado, l.ocupante != 0));
            b->setToolTip(mapaLeitos::dica(l));
            b->setProperty("estado", l.ocupante != 0 ? QStringLiteral("ocupado") : l.estado);
        }
    }
}

void TMapaLeitos::atualiza() { monta(mapaLeitos::le(SGBD()->Fatura, SGBD()->TransFatura)); }
