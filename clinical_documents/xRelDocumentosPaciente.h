#pragma once
// The pre-anaesthetic prints: the anaesthetist's evaluation of AVALIA_ANEST
// (`TRel_AvaliacaoPreAnestesica`, "Ficha de Avaliação Pré-Anestésica") and
// the older consultation of CONSULTA_ANES (`TRel_PreAnestesica`, "Consulta
// Pré_Anestésica"). The opener gives the row's INDICE (Abre) and previews,
// prints or exports the form; the evaluation window, the attendance record
// and its combined print use them. A number of no row prints the frame.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
}

class TRelPreAnestesico : public QObject {
    Q_OBJECT
public:
    ~TRelPreAnestesico() override;
    report::Report& QuickRep() { return *m_relatorio; }
    // The row, by its INDICE (the query's first parameter).
    db::Query* Query = nullptr;
    void Abre(int indice);

protected:
    TRelPreAnestesico(const QString& titulo, const QString& sql, QObject* parent);
    std::unique_ptr<report::Report> m_relatorio;
};

class TRel_AvaliacaoPreAnestesica : public TRelPreAnestesico {
    Q_OBJECT
public:
    explicit TRel_AvaliacaoPreAnestesica(QObject* parent = nullptr);
    db::Query* Rel_PreAnestesica = nullptr;
};

class TRel_PreAnestesica : public TRelPreAnestesico {
    Q_OBJECT
public:
    explicit TRel_PreAnestesica(QObject* parent = nullptr);
    db::Query* ConsultaAnestesica = nullptr;
    // The patient's age in whole years on the consultation's day ("Idade:");
    // empty without a birth date.
    static QString idade(const QDate& nascimento, const QDate& dia);
};
