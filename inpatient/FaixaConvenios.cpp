#include "inpatient/FaixaConvenios.h"

#include <QtCore/QEvent>
#include <QtCore/QString>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include "clinical_documents/ReceitaComum.h"
#include "data/U_SGBD.h"
#include "lookups/ConsultaConvenio.h"
#include "platform/db/Query.h"

namespace faixaconvenio {

void carrega(QComboBox* c1, QComboBox* c2)
{
    TSGBD* s = SGBD();
    db::Query q(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
    q.setSql(QStringLiteral("SELECT CONVENIO, A_NOME FROM CONVENIO ORDER BY CONVENIO"));
    q.open();
    c1->clear();
    c2->clear();
    for (; !q.eof(); q.next()) {
        const int codigo = receita::campoInteiro(&q, "CONVENIO");
        const QString texto = receita::campo(&q, "A_NOME") + QStringLiteral(" (%1)").arg(codigo);
        // Stored as an int, the same type codigoDigitado searches for.
        c1->addItem(texto, codigo);
        c2->addItem(texto, codigo);
    }
}

void todos(QComboBox* c1, QComboBox* c2, QLineEdit* e1, QLineEdit* e2)
{
    // With empty lists both indexes become -1 and both edits are cleared.
    c1->setCurrentIndex(c1->count() > 0 ? 0 : -1);
    c2->setCurrentIndex(c2->count() - 1);
    e1->setText(c1->currentData().toString());
    e2->setText(c2->currentData().toString());
}

void codigoDigitado(QLineEdit* ed, QComboBox* cb)
{
    bool ok = false;
    const int codigo = ed->text().trimmed().toInt(&ok);
    if (!ok) return;
    const int i = cb->findData(codigo);
    if (i >= 0) cb->setCurrentIndex(i);
}

bool teclaF1(QObject* alvo, QEvent* e, QLineEdit* e1, QComboBox* c1, QLineEdit* e2, QComboBox* c2)
{
    if ((alvo != e1 && alvo != e2) || e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F1) return false;
    QLineEdit* ed = alvo == e1 ? e1 : e2;
    TConsultaConvenio* c = ConsultaConvenio();
    if (c && c->Show() == 1 && c->CodigoConv() != 0) {
        ed->setText(QString::number(c->CodigoConv()));
        codigoDigitado(ed, ed == e1 ? c1 : c2);
    }
    // The key counts as handled even when the lookup is cancelled or returns code 0; the edit and
    // the list then stay unchanged.
    return true;
}

}  // namespace faixaconvenio
