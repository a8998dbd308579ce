// Fixture helpers.
