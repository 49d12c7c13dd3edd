#pragma once
// A surgeon (950, specialty 95) with two surgical rooms (61, 62; room 69 out
// of use), an insurer (950) with its procedures (an "F"-only one, one for
// ages 18 to 60, an inactive one), patients of both sexes, one without a
// sex and three at the edges of the age limits on the booking day
// (10/03/2031), two diagnoses, and two authorisation requests: 9601 of seven
// authorised items with two materials, 9602 whose items have no
// authorisation date. The booking record works on a transaction of its own.
#include <QtCore/QDate>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <memory>

#include "data/tests/AtendimentoFixture.h"
#include "platform/db/Database.h"
#include "surgery/MarcaCirurgia.h"

class TMarcacCirurgica;

class MarcaCirurgiaFixture : public AtendimentoFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The session's user with his rights loaded.
    void sessao(int usuario);
    // The surgeon's bookings of the day.
    void abreDia();
    // A new booking of the patient at the booked time.
    void novo(int paciente, const QTime& hora);
    // Assigns a field of the booking (its rule runs).
    void poe(const char* nome, const QVariant& valor);
    QVariant campo(const char* nome) const;
    // Saves the booking; fails the test on a refusal.
    void grava();
    // The booking window, shown and active, on the surgeon's day: his code
    // typed into its code edit, the day chosen in the calendar.
    void abreJanela(std::unique_ptr<TMarcacCirurgica>& janela);

    const QDate diaCirurgia = QDate(2031, 3, 10);
    std::unique_ptr<db::Transaction> trans;
    std::unique_ptr<TMarcaCirurgia> r;
};
