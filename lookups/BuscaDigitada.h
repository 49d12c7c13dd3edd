#pragma once
// The type-ahead of the stock and material lookups: a timer whose ticks
// count since the last change of the search text, so that typing searches
// once after a pause, Enter at the next tick, and a forced search at once;
// and the search condition of what was typed, always bound, never spliced.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>

class QDialog;
class QEvent;
class QTimer;

namespace db {
class DataSource;
class Query;
}

namespace busca {

// How the typed text is compared: from the first name at or after it, or
// by containment (the "Busca Parcial" box, or a text that starts with "%").
struct Padrao {
    bool contem = false;
    QString valor;   // bound to :BUSCA
};

// The comparison of `digitado`: containment when `parcial` or when the text
// (without trailing blanks) starts with "%"; the user's own %, _ and \ are
// matched as typed, the leading % only ask for containment.
Padrao padrao(const QString& digitado, bool parcial);
// "<expressao> LIKE CAST(:BUSCA AS VARCHAR(n)) ESCAPE '\'" or
// "<expressao> >= CAST(:BUSCA AS VARCHAR(n))"; the expression comes from
// the program, the value is the parameter.
QString condicao(const QString& expressao, const Padrao& p, int tamanho);
// The text without its trailing blanks.
QString semBrancosAoFim(const QString& s);

// Reopens a lookup's list; the grid takes in the new rows once, not at the
// close and again at the open.
void reabre(db::Query& lista, db::DataSource& fonte);

// Tick counter and changed flag of one dialog.
class Digitacao : public QObject {
public:
    // `periodica`: also searches when the counter reaches 1000 ticks (a
    // forced search, or a refresh after 1000 quiet ticks).
    Digitacao(QObject* parent, int intervaloMs, bool periodica, std::function<QString()> texto,
              std::function<void()> busca);

    void inicia();          // counter 0, flag off, timer on
    void para();            // timer off
    void mudou();           // the text changed: counter 0, flag on
    void enter();           // Enter: counter 10, flag on (searches at the next tick)
    void forca();           // counter 1000 (searches at the next tick when periodic)
    void forcaMudou();      // counter 1000 and flag on
    void feita();           // after a search: counter 0, flag off
    void tique();           // one tick of the timer
    // The keys of the search edit: Esc closes the dialog, Enter searches at
    // the next tick, Down and Up call `move` with 1 or -1 (which puts the
    // row's name into the search). True when the key was taken.
    bool tecla(QEvent* e, QDialog& dialogo, const std::function<void(int)>& move);

    int tiques() const { return m_tiques; }
    bool pendente() const { return m_pendente; }
    QTimer* timer() const { return m_timer; }

private:
    QTimer* m_timer;
    bool m_periodica;
    std::function<QString()> m_texto;
    std::function<void()> m_busca;
    int m_tiques = 0;
    bool m_pendente = false;
};

}  // namespace busca
