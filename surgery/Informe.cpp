/*
 * Asks one question in a modal dialog whose radio buttons are rebuilt by each call of Pergunta, a
 * click on one being both the choice and the close.
 */
#include "surgery/Informe.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QRadioButton>

#include "ui_Informe.h"

TInforme::TInforme(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TInforme>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint);
    RadioGroup1 = m_ui->RadioGroup1;
}

TInforme::~TInforme() = default;

int TInforme::Pergunta(const QString& pergunta, const QStringList& respostas)
{
    // Deleted at once, not later, so the previous question's buttons are out of the layout before
    // the new ones go in.
    for (QRadioButton* r : RadioGroup1->findChildren<QRadioButton*>()) delete r;
    RadioGroup1->setTitle(pergunta);
    for (int i = 0; i < respostas.size(); ++i) {
        auto* r = new QRadioButton(respostas[i], RadioGroup1);
        r->setObjectName(QStringLiteral("Resposta%1").arg(i));
        RadioGroup1->layout()->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this, i] {
            Result = i;
            accept();
        });
    }
    adjustSize();
    exec();
    return Result;
}
