/*
 * Asks for one of the rooms of type C and hands its number back in NumeroSala. Each showing reads
 * the rooms again and fills the list, keeping the previous choice where it still exists.
 * Button1Click refuses to close without a choice.
 */
#include "attendance/InformeConsultorio.h"

#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_InformeConsultorio.h"

TInformeConsultorio::TInformeConsultorio(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::InformeConsultorio>())
{
    ui->setupUi(this);
    Consultorios = new db::Query(SGBD() ? SGBD()->Fatura : nullptr, SGBD() ? SGBD()->TransFatura : nullptr, this);
    // Type "C" rooms are the consulting rooms.
    Consultorios->setSql(QStringList{QStringLiteral("select nome, sala from sala"), QStringLiteral("where (tipo = 'C')"),
                                     QStringLiteral("order by nome")});
    connect(ui->Button1, &QPushButton::clicked, this, ui::guarded([this] { Button1Click(); }));
}

TInformeConsultorio::~TInformeConsultorio() = default;

void TInformeConsultorio::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    ui::runGuarded([this] { FormActivate(); });
}

void TInformeConsultorio::FormActivate()
{
    Consultorios->close();
    Consultorios->open();
    // The choice is taken before clear() removes it. It is kept by room number and not by
    // position, since the new list may have other rows.
    const QVariant atual = ui->ListaConsultorio->currentData();
    ui->ListaConsultorio->clear();
    for (Consultorios->first(); !Consultorios->eof(); Consultorios->next())
        ui->ListaConsultorio->addItem(regra::tx(Consultorios, "NOME"), Consultorios->fieldByName(QStringLiteral("SALA"))->value());
    // No earlier choice, or a room that has left the list, gives -1: nothing is selected and the
    // user has to choose.
    ui->ListaConsultorio->setCurrentIndex(atual.isValid() ? ui->ListaConsultorio->findData(atual) : -1);
}

void TInformeConsultorio::Button1Click()
{
    const QVariant sala = ui->ListaConsultorio->currentData();
    // The data is invalid when no item is selected. NumeroSala is then left unchanged.
    if (!sala.isValid()) {
        ui::warning(QStringLiteral("Escolha o consultório."));
        return;
    }
    NumeroSala = sala.toInt();
    accept();
}
