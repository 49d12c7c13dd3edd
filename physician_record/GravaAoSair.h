#pragma once
// Leaving a record text writes it and saves its row: the editors of the
// record that sit outside the pages' own save (the patient's important
// observation, an exam request's justification).
#include <QtCore/QEvent>
#include <QtCore/QObject>

#include "platform/db/DataSet.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"

class TGravaAoSair : public QObject {
public:
    TGravaAoSair(ui::DBRichEdit* editor, db::DataSet* registro) : QObject(editor), m_editor(editor), m_registro(registro)
    {
        editor->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_editor && e->type() == QEvent::FocusOut)
            ui::runGuarded([this] {
                m_editor->commit();
                if (m_registro->active() && (m_registro->state() == db::State::Edit || m_registro->state() == db::State::Insert))
                    m_registro->post();
            });
        return QObject::eventFilter(o, e);
    }

private:
    ui::DBRichEdit* m_editor;
    db::DataSet* m_registro;
};
