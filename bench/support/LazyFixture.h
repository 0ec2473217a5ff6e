#pragma once
// The large data of a benchmark, made once on first use and kept for every benchmark of the
// program; nullptr when it could not be made (its make() has said why).
template <class Fixture>
Fixture* lazyFixture()
{
    static Fixture* made = [] {
        auto* f = new Fixture;
        if (!f->make()) {
            delete f;
            return static_cast<Fixture*>(nullptr);
        }
        return f;
    }();
    return made;
}
