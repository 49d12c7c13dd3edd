/*
 * Hangs a key filter on a line edit that turns F1 or a letter into a run of the shared lookup
 * dialog, then replaces the field's text with the chosen code. The filter and the validator are
 * children of the field and die with it.
 */
#include "lookups/CampoMedico.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QLineEdit>

#include "lookups/Consulta.h"
#include "platform/ui/ErrorHandler.h"

namespace {

class CampoMedicoTeclas : public QObject {
public:
    explicit CampoMedicoTeclas(QLineEdit* campo) : QObject(campo), m_campo(campo) { campo->installEventFilter(this); }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != m_campo || e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
        const auto* k = static_cast<QKeyEvent*>(e);
        // Ctrl, Alt and Meta combinations pass through, so Ctrl+C and Ctrl+V still work; Shift+M
        // counts as a plain M.
        const bool letra = k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z &&
                           !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (k->key() != Qt::Key_F1 && !letra) return QObject::eventFilter(o, e);
        const QString primeira = letra ? k->text().toUpper() : QString();
        ui::runGuarded([this, primeira] {
            TConsulta* c = Consulta();
            if (!c) return;
            // Set before showing, because the dialog copies it into its search box on activation
            // and clears it on closing.
            c->TeclaInicial = primeira;
            if (c->ShowMedicos() == TConsulta::Escolheu) {
                const int codigo = c->A_Medicos();
                if (codigo > 0) m_campo->setText(QString::number(codigo));
            }
        });
        // The key is consumed even when the lookup is cancelled or absent, so the edit receives
        // neither the letter nor F1.
        return true;
    }

private:
    QLineEdit* m_campo;
};

}  // namespace

void consulta::LigaCampoMedico(QLineEdit* campo)
{
    if (!campo) return;
    // Only a code: letters open the lookup instead of being typed.
    campo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), campo));
    new CampoMedicoTeclas(campo);
}
