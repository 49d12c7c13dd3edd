/*
 * Turns typed text into a search that runs once the typing pauses. Digitacao counts timer ticks
 * since the last change and calls the search given to it; that search can use padrao for the value
 * to bind, condicao for the matching SQL and reabre to reload the list. The comparison and its
 * value come from the same Padrao, so the two must be used together.
 */
#include "lookups/BuscaDigitada.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>

#include "platform/db/DataSource.h"
#include "platform/db/Like.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"

namespace busca {

QString semBrancosAoFim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}

Padrao padrao(const QString& digitado, bool parcial)
{
    Padrao p;
    const QString texto = semBrancosAoFim(digitado);
    p.contem = parcial || texto.startsWith(u'%');
    if (!p.contem) {
        p.valor = texto;
        return p;
    }
    // Leading % signs only choose containment and are dropped; "%%a_b" becomes "%a\_b%".
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i) == u'%') ++i;
    p.valor = QStringLiteral("%") + db::escapeLike(texto.mid(i)) + QStringLiteral("%");
    return p;
}

QString condicao(const QString& expressao, const Padrao& p, int tamanho)
{
    // The length has to hold the whole pattern, with its added escapes and both % signs.
    const QString valor = QStringLiteral("CAST(:BUSCA AS VARCHAR(%1))").arg(tamanho);
    return p.contem ? expressao + QStringLiteral(" LIKE ") + valor + QStringLiteral(" ESCAPE '\\'")
                    : expressao + QStringLiteral(" >= ") + valor;
}

void reabre(db::Query& lista, db::DataSource& fonte)
{
    // The grids hear once, of the rows read: neither of the closing nor twice
    // of the opening.
    try {
        lista.reopen();
    } catch (...) {
        // A failed reopening still tells the grid to look at the list again.
        fonte.emitLayoutChanged();
        throw;
    }
}

Digitacao::Digitacao(QObject* parent, int intervaloMs, bool periodica, std::function<QString()> texto,
                     std::function<void()> busca)
    : QObject(parent), m_timer(new QTimer(this)), m_periodica(periodica), m_texto(std::move(texto)), m_busca(std::move(busca))
{
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(intervaloMs);
    connect(m_timer, &QTimer::timeout, this, ui::guarded([this] { tique(); }));
}

void Digitacao::inicia()
{
    m_tiques = 0;
    m_pendente = false;
    m_timer->start();
}

void Digitacao::para() { m_timer->stop(); }

void Digitacao::mudou()
{
    m_tiques = 0;
    m_pendente = true;
}

void Digitacao::enter()
{
    m_tiques = 10;
    m_pendente = true;
}

// Leaves the pending flag alone, so a non-periodic dialog with nothing pending ignores it.
void Digitacao::forca() { m_tiques = 1000; }

void Digitacao::forcaMudou()
{
    m_tiques = 1000;
    m_pendente = true;
}

void Digitacao::feita()
{
    m_tiques = 0;
    m_pendente = false;
}

void Digitacao::tique()
{
    ++m_tiques;
    // A change needs eleven ticks, while Enter starts at 10 and passes on the next one.
    const bool digitou = m_tiques > 10 && m_pendente && !m_texto().trimmed().isEmpty();
    if (!digitou && !(m_periodica && m_tiques >= 1000)) return;
    // The counter restarts first: a search that fails waits for the next
    // change instead of failing again at every tick.
    feita();
    m_busca();
}

bool Digitacao::tecla(QEvent* e, QDialog& dialogo, const std::function<void(int)>& move)
{
    if (e->type() != QEvent::KeyPress) return false;
    switch (static_cast<QKeyEvent*>(e)->key()) {
    case Qt::Key_Escape: dialogo.reject(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: enter(); return true;
    case Qt::Key_Down: ui::runGuarded([&] { move(1); }); return true;
    case Qt::Key_Up: ui::runGuarded([&] { move(-1); }); return true;
    default: return false;
    }
}

}  // namespace busca
