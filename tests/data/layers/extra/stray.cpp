// A source folder that is no layer.
